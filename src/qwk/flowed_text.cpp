#include "qwk/flowed_text.h"

#include "pc/files/line_reader.h"
#include "pc/text/ascii_text.h"

namespace qwk {

namespace {

constexpr std::size_t kQuoteMarkWithin = 6;

bool isQuoted(std::string_view line) {
  return line.substr(0, kQuoteMarkWithin).find('>') != std::string_view::npos;
}

// A line whose break is hard whatever it ends in; also never joined onto the line before.
bool keepsItsBreak(std::string_view line) {
  return pc::isBlank(line) || line == "-- " || line.starts_with("---") || isQuoted(line);
}

}  // namespace

std::string joinFlowedLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool runsOn = false;  // the line before was a soft break: this one continues it
  std::size_t at = 0;
  while (at < text.size()) {
    pc::files::LineSpan span = pc::files::lineAt(text, at);
    std::string_view line = text.substr(at, span.end - at);
    bool lastLine = span.next >= text.size();
    if (runsOn && keepsItsBreak(line)) out += "\r\n";
    out += line;
    runsOn = !lastLine && line.ends_with(' ') && !keepsItsBreak(line);
    if (!runsOn) out += "\r\n";
    at = span.next;
  }
  return out;
}

}  // namespace qwk
