#include "reader/zoravel/search_summary.h"

#include <cctype>

#include "pc/numbers.h"

namespace reader {

namespace {

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct SummaryLine {
  int column;
  std::string shown;
  std::string spoken;
};

std::string conferenceSearched(const ReaderState& s) {
  if (s.conferenceChoice.empty()) return "ALL";
  return s.conferenceChoice + " " + upper(s.chosenConferenceName);
}

std::vector<SummaryLine> summaryLines(const ReaderState& s) {
  std::string to = s.toFilter ? upper(s.toName) : "ALL";
  std::string from = s.fromFilter ? upper(s.fromName) : "ALL";
  std::string conference = conferenceSearched(s);
  std::vector<SummaryLine> lines = {
      {3, "Search Name [TO]: " + to, "search name; to;   " + lower(to)},
      {1, "Search Name [FROM]: " + from, "search name; from;    " + lower(from)},
      {1, " Search Conference: " + conference, "search conference: " + lower(conference)},
  };
  if (s.totalMessageCount > 0) {
    std::string count = pc::numberText(s.totalMessageCount);
    lines.push_back({5, "Total Messages:" + count, "total messages " + count});
  } else {
    lines.push_back({5, "Total Messages: NO MESSAGES FOUND", "total messages: no messages found"});
  }
  return lines;
}

}  // namespace

void showSearchSummary(Reader& reader) {
  pc::Screen& screen = reader.machine.screen();
  for (const SummaryLine& line : summaryLines(reader.state)) {
    screen.locate(screen.row(), line.column);
    screen.printLine(line.shown);
    reader.speech->fixedLine(reader, line.spoken);
  }
}

}  // namespace reader
