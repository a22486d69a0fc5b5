/*
 * Formats the pieces of a written message: two-column header lines, the rules around the body, and
 * the text blocks. The capture file and the printed copy share most of these lines, and
 * capturedText joins what capturedBlock returns for each block.
 */
#include "reader/zoravel/capture/capture_record.h"

#include "pc/text/cp437.h"
#include "pc/text/numbers.h"
#include "qwk/text.h"

namespace reader {

namespace {
// Column 42 means 41 characters before the second label.
constexpr int kSecondColumn = 42;
constexpr unsigned char kInfinity = 236;
constexpr unsigned char kIdentical = 240;
}  // namespace

std::string tabTo(std::string line, int column) {
  // A line already that long is neither cut nor spaced, so the second label follows it directly.
  if (line.size() < static_cast<std::size_t>(column - 1)) line.resize(column - 1, ' ');
  return line;
}

std::string captureDateLine(const qwk::Header& h) {
  return tabTo(" Date/Time: " + h.date + " @ " + h.time, kSecondColumn) + "Message #: " + h.number;
}

std::string captureToLine(const qwk::Header& h) {
  return tabTo("        To: " + h.to, kSecondColumn) + "     From: " + h.from;
}

std::string captureConferenceLine(const qwk::Header& h) {
  return tabTo("Conference:" + pc::numberText(h.conference), kSecondColumn) +
         "Reference: " + qwk::shownReference(h.reference);
}

std::string captureSubjectLine(const qwk::Header& h) {
  return "   Subject: " + h.subject;
}

std::string printedDateLine(const qwk::Header& h) {
  return tabTo("      Date: " + h.date, kSecondColumn) + "     Time: " + h.time;
}

std::string bodySeparatorLine() {
  return pc::repeat(80, kInfinity);
}
std::string bodyEndLine() {
  return pc::repeat(80, kIdentical);
}

std::string capturedBlock(std::string_view block, bool last) {
  std::string text = qwk::convertBlock(block);
  if (last) return text + kLineEnd;
  // Only blanks count as empty: a block holding a line end is kept, even if the rest is blank.
  return text.find_first_not_of(' ') == std::string::npos ? std::string() : text;
}

std::string capturedText(const std::vector<std::string>& blocks) {
  std::string text;
  // No blocks give an empty text, without a line end.
  for (std::size_t i = 0; i < blocks.size(); ++i)
    text += capturedBlock(blocks[i], i + 1 == blocks.size());
  return text;
}

}  // namespace reader
