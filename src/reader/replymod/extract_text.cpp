#include "reader/replymod/extract_text.h"

#include <algorithm>
#include <optional>

#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "pc/text/ascii_text.h"
#include "qwk/reply_block.h"
#include "qwk/text.h"

namespace reader {

namespace {

// The last block with text loses its trailing blanks and the prefix that would open a
// line after the final line end, and gets a line end of its own.
std::string lastQuotedBlock(std::string text, std::string_view prefix) {
  text = pc::trimRight(std::move(text));
  std::string opener = "\r\n" + std::string(prefix) + ">";
  if (text.ends_with(opener)) text.resize(text.size() - opener.size() + 2);
  return text + "\r\n";
}

}  // namespace

std::string quotePrefix(std::string_view senderField) {
  std::string field(senderField.substr(0, qwk::kNameWidth));
  field.resize(qwk::kNameWidth, ' ');
  std::size_t blank = field.find(' ');
  char second = blank == std::string::npos ? ' ' : field[blank + 1];
  if (second == ' ') second = field[1];
  return std::string{field[0], second};
}

void extractQuoted(qwk::MessageFile& file, long long headerBlock, long long blockCount,
                   std::string_view prefix, const std::string& path) {
  std::string out = "\r\n" + std::string(prefix) + "> ";
  std::optional<std::string> held;  // the latest block with text, in case it is the last
  file.forEachTextBlock(headerBlock, blockCount, [&](std::string_view block) {
    std::string text = qwk::blockAsText(block, prefix);
    if (pc::isBlank(text)) return;
    if (held) out += *held;
    held = std::move(text);
  });
  out += held ? lastQuotedBlock(std::move(*held), prefix) : std::string("\r\n");
  pc::files::writeAll(path, out);
}

void extractQuotedText(std::string_view text, std::string_view prefix, const std::string& path) {
  std::vector<std::string> lines = pc::files::splitLines(text);
  while (!lines.empty() && pc::isBlank(lines.back())) lines.pop_back();
  std::string out = "\r\n";
  for (const std::string& line : lines) out += std::string(prefix) + "> " + line + "\r\n";
  // As an empty message's blocks give it: the opened quote line alone.
  out += lines.empty() ? std::string(prefix) + "> \r\n" : "\r\n";
  pc::files::writeAll(path, out);
}

long long extractPlain(qwk::MessageFile& file, long long headerBlock, long long blockCount,
                       const std::string& path) {
  std::string out;
  long long separators = 0;
  file.forEachTextBlock(headerBlock, blockCount, [&](std::string_view block) {
    separators += std::count(block.begin(), block.end(), qwk::kLineSeparator);
    out += qwk::blockAsText(block);
  });
  pc::files::writeAll(path, out);
  return separators + 1;
}

}  // namespace reader
