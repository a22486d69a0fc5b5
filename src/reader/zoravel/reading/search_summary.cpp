#include "reader/zoravel/reading/search_summary.h"

#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"
#include "pc/text/numbers.h"

namespace reader {

namespace {

struct SummaryLine {
  int column;
  std::string shown;
  std::string spoken;
};

std::string conferenceSearched(const ReaderState& s) {
  if (s.selection.conferenceChoice.empty()) return "ALL";
  return s.selection.conferenceChoice + " " + pc::upperCp437(s.selection.chosenConferenceName);
}

std::vector<SummaryLine> summaryLines(const ReaderState& s) {
  std::string to = s.selection.toFilter ? pc::upperCp437(s.selection.toName) : "ALL";
  std::string from = s.selection.fromFilter ? pc::upperCp437(s.selection.fromName) : "ALL";
  std::string conference = conferenceSearched(s);
  std::vector<SummaryLine> lines = {
      {3, "Search Name [TO]: " + to, "search name; to;   " + pc::lowerAscii(to)},
      {1, "Search Name [FROM]: " + from, "search name; from;    " + pc::lowerAscii(from)},
      {1, " Search Conference: " + conference, "search conference: " + pc::lowerAscii(conference)},
  };
  if (s.pass.totalMessageCount > 0) {
    std::string count = pc::numberText(s.pass.totalMessageCount);
    lines.push_back({5, "Total Messages:" + count, "total messages " + count});
  } else {
    lines.push_back({5, "Total Messages: NO MESSAGES FOUND", "total messages: no messages found"});
  }
  // The packet's total is not what this choice holds: the listener hears that too.
  if (s.pass.foundCount > 0)
    lines.push_back({0, "",
                     std::to_string(s.pass.foundCount) +
                         (s.pass.foundCount == 1 ? " message" : " messages") + " to read"});
  return lines;
}

}  // namespace

void showSearchSummary(const Reader& reader) {
  pc::Screen& screen = reader.machine.screen();
  for (const SummaryLine& line : summaryLines(reader.state)) {
    if (!line.shown.empty()) {
      screen.locate(screen.row(), line.column);
      screen.printLine(line.shown);
    }
    reader.speech->fixedLine(reader, line.spoken);
  }
}

}  // namespace reader
