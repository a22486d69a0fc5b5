#include "pc/terminal/text_rows.h"

#include "pc/terminal/screen.h"
#include "pc/text/ascii_text.h"
#include "pc/text/composed_text.h"
#include "pc/text/user_text.h"

namespace pc {

namespace {

// Where the row that starts `text` ends: before the last blank that fits, or at the
// width when a single word fills the row.
std::size_t rowEnd(std::string_view text, std::size_t width) {
  if (text.size() <= width) return text.size();
  std::size_t blank = text.find_last_of(' ', width);
  std::size_t firstWord = text.find_first_not_of(' ');
  return blank == std::string_view::npos || blank < firstWord ? width : blank;
}

// East Asian wide and fullwidth characters and emoji: two columns on a terminal.
bool isWide(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
         (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
         (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) ||
         (cp >= 0x1F900 && cp <= 0x1F9FF) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// Marks that take no column of their own (combining accents, joiners, direction marks):
// left out, as a cell cannot hold them.
bool takesNoColumn(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) ||
         (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF;
}

// The columns of a UTF-8 line, tabs expanded.
std::vector<ScreenCharacter> columnsOf(std::string_view line) {
  std::vector<ScreenCharacter> columns;
  for (std::size_t at = 0; at < line.size();) {
    char32_t cp = nextUtf8(line, at).value_or(U'?');
    if (cp == U'\t') {
      columns.resize(columns.size() + kTabWidth - columns.size() % kTabWidth);
      continue;
    }
    if (takesNoColumn(cp)) continue;
    if (std::optional<std::uint8_t> byte = cp437Byte(cp)) {
      columns.push_back({*byte, 0, false});
      continue;
    }
    std::string cp437 = cp437Of(cp);
    auto lookAlike = static_cast<std::uint8_t>(cp437.empty() ? '?' : cp437[0]);
    bool wide = isWide(cp);
    columns.push_back({lookAlike, cp, wide});
    if (wide) columns.push_back({lookAlike, kWideRest, false});
  }
  return columns;
}

}  // namespace

std::string expandTabs(std::string_view text) {
  if (text.find('\t') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + kTabWidth);
  for (char c : text) {
    if (c == '\t')
      out.append(kTabWidth - out.size() % kTabWidth, ' ');
    else
      out += c;
  }
  return out;
}

std::vector<std::string> wrapRows(std::string_view text, std::size_t width) {
  std::vector<std::string> rows;
  std::string line = trimRight(text);
  text = line;
  do {
    std::size_t end = rowEnd(text, width);
    rows.push_back(trimRight(text.substr(0, end)));
    text.remove_prefix(end);
    std::size_t next = text.find_first_not_of(' ');
    text.remove_prefix(next == std::string_view::npos ? text.size() : next);
  } while (!text.empty());
  return rows;
}

std::vector<std::string> screenRows(std::string_view line) {
  return wrapRows(expandTabs(line));
}

// The rows as wrapRows finds them in a stand-in text of one byte per column (blanks where
// the line has blanks), mapped back onto the columns.
std::vector<std::vector<ScreenCharacter>> utf8ScreenRows(std::string_view line, std::size_t width) {
  std::vector<ScreenCharacter> columns = columnsOf(composedUtf8(line));
  std::string standIn;
  for (const ScreenCharacter& c : columns) standIn += c.unicode == 0 && c.byte == ' ' ? ' ' : 'x';
  while (!standIn.empty() && standIn.back() == ' ') standIn.pop_back();
  std::vector<std::vector<ScreenCharacter>> rows;
  std::size_t at = 0;
  do {
    std::string_view rest = std::string_view(standIn).substr(at);
    std::size_t end = rowEnd(rest, width);
    // A wide character stays whole: the row ends before it.
    if (end < rest.size() && end > 1 && columns[at + end].unicode == kWideRest) --end;
    std::size_t shown = std::string_view(rest.substr(0, end)).find_last_not_of(' ');
    shown = shown == std::string_view::npos ? 0 : shown + 1;
    rows.emplace_back(columns.begin() + static_cast<std::ptrdiff_t>(at),
                      columns.begin() + static_cast<std::ptrdiff_t>(at + shown));
    at += end;
    while (at < standIn.size() && standIn[at] == ' ') ++at;
  } while (at < standIn.size());
  return rows;
}

}  // namespace pc
