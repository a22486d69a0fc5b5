// Texts placed on the screen at a row and column in a colour, without moving the cursor
// or changing the current colour: for bars, indicators and legends drawn around a window.
#pragma once

#include <string_view>

#include "pc/screen.h"

namespace reader {

inline void putText(pc::Screen& screen, int row, int col, std::string_view text, int foreground,
                    int background) {
  std::uint8_t attr = pc::Screen::attribute(foreground, background);
  for (char c : text) screen.put(row, col++, static_cast<std::uint8_t>(c), attr);
}

}  // namespace reader
