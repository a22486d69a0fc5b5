// Text a board marks "Format = flowed": a line ending in a blank is a soft break, and the
// line after it continues the same paragraph, which a reader may lay out anew at the
// width of its screen. Text not so marked keeps its lines.
#pragma once

#include <string>
#include <string_view>

namespace qwk {

// The text (lines ended by CR LF) with its soft breaks joined: a line ending in a blank
// runs on into the next. Lines that keep their break whatever they end in: a blank line,
// the signature separator "-- ", tear lines ("---..."), quoted lines (a ">" among the first
// six characters, as "> ", " JD> "), and a line the next of which is one of these.
std::string joinFlowedLines(std::string_view text);

}  // namespace qwk
