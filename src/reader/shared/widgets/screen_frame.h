// The furniture every screen stands on: the title banner over rows 1 to 11 with the work
// area below it, and the one-row top line.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

inline constexpr int kWorkAreaTop = 12;
inline constexpr int kWorkAreaBottom = 24;

// Draws the banner and leaves the output window at rows 12 to 24, colour 0 on 7, cleared.
void drawTitleBanner(pc::Machine& machine);

// The text of the top line, centred on row 1 as one piece.
std::string topLineText();
// Clears rows 1 and 2 in colour 1 on 7 and centres the top line on row 1. The caller
// sets its own window afterwards.
void drawTopLine(pc::Machine& machine);

}  // namespace reader
