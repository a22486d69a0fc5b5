#include "reader/zoravel/message_work_file.h"

#include <algorithm>

#include "pc/cp437.h"
#include "pc/machine.h"
#include "pc/numbers.h"
#include "qwk/status.h"
#include "qwk/text.h"

namespace reader {

namespace {

constexpr const char* kEnd = "\r\n";
constexpr unsigned char kBlock = 219;
constexpr unsigned char kInfinity = 236;
constexpr unsigned char kPhi = 232;

// Blanks up to `column` (from 1), as a tab stop of the printed line.
std::string& tabTo(std::string& line, std::size_t column) {
  if (line.size() + 1 < column) line.resize(column - 1, ' ');
  return line;
}

std::string line(std::string text) {
  return text + kEnd;
}

std::string orWhenBlank(const std::string& value, const char* instead) {
  return pc::trimBlanks(value).empty() ? instead : value;
}

void appendMessageText(std::string& out, qwk::MessageFile& file, const qwk::Message& message) {
  qwk::MessageText text;
  file.forEachTextBlock(message.headerBlock, message.header.blockCountValue(),
                        [&](std::string_view block) { text.addTo(out, block); });
  text.finishTo(out);
}

}  // namespace

std::string boardBlockText(const qwk::BoardInfo& board) {
  std::string conferences =
      pc::trimBlanks(board.conferenceCount()) == "0" ? "UNAVALIABLE" : board.conferenceCount();
  return line(pc::repeat(80, kBlock)) + line("          BBS Name: " + board.boardName()) +
         line("  BBS Phone Number: " + orWhenBlank(board.phone(), "UNAVAILABLE")) +
         line("Door ID & QWK Name: " + board.doorId()) +
         line("   QWK Date & Time: " + board.dateTime()) +
         line("         User Name: " + board.userName()) +
         line("  # Of Conferences: " + conferences);
}

std::string messageHeaderText(const qwk::Message& message, std::string_view conferenceName,
                              bool firstOfPass) {
  const qwk::Header& h = message.header;
  std::string number = " Message #: " + qwk::fitField(h.number, qwk::kNumberWidth);
  std::string date = "      Date: " + h.date;
  std::string names = "        To: " + qwk::fitField(h.to, qwk::kNameWidth);
  std::string conference =
      "Conference:" + pc::numberText(h.conference) + std::string(conferenceName);
  return line((firstOfPass ? "FIRST MESSAGE " : "NEW MESSAGE   ") +
              pc::numberText(message.headerBlock)) +
         line(tabTo(number, 37) + qwk::statusLine(h.status)) +
         line(tabTo(date, 42) + "     Time: " + h.time) +
         line(tabTo(names, 42) + "     From: " + qwk::fitField(h.from, qwk::kNameWidth)) +
         line(tabTo(conference, 42) + "Reference: " + qwk::shownReference(h.reference)) +
         line("   Subject: " + qwk::fitField(h.subject, qwk::kSubjectWidth));
}

std::string messageEntryText(qwk::MessageFile& file, const qwk::Message& message,
                             std::string_view conferenceName, bool firstOfPass) {
  static const std::string phiLine = line(pc::repeat(20, kPhi));
  static const std::string infinityLine = line(pc::repeat(80, kInfinity));
  // Room for the header lines and the text as the block count promises it (within reason).
  auto blocks = static_cast<std::size_t>(std::clamp(message.header.blockCountValue(), 1LL, 64LL));
  std::string entry = firstOfPass ? phiLine : std::string();
  entry.reserve((blocks + 8) * 132);
  entry += messageHeaderText(message, conferenceName, firstOfPass);
  entry += infinityLine;
  appendMessageText(entry, file, message);
  entry += phiLine;
  return entry;
}

}  // namespace reader
