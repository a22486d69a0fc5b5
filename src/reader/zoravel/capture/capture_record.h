// How a message is written outside the packet: the lines of a capture record and of the
// printed copy, built from its header block and text blocks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qwk/header.h"

namespace reader {

inline constexpr const char* kLineEnd = "\r\n";

// Blanks up to `column` (from 1): the line is padded to column - 1 characters.
std::string tabTo(std::string line, int column);

std::string captureDateLine(const qwk::Header& header);        // Date/Time, Message #
std::string captureToLine(const qwk::Header& header);          // To, From
std::string captureConferenceLine(const qwk::Header& header);  // the number only, Reference
std::string captureSubjectLine(const qwk::Header& header);
std::string printedDateLine(const qwk::Header& header);  // Date, Time on lines of their own
std::string bodySeparatorLine();                         // 80 times ∞
std::string bodyEndLine();                               // 80 times ≡

// One text block as written: every line separator a line end; a block before the last
// written only when it holds more than blanks, without a line end of its own; the last one
// as it stands, padding and all, with a line end.
std::string capturedBlock(std::string_view block, bool last);

// The whole text of a message written that way.
std::string capturedText(const std::vector<std::string>& blocks);

}  // namespace reader
