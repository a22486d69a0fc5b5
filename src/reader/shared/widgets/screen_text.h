// Texts placed on the screen at a row and column in a colour, leaving the cursor and the
// current colour as they were: for bars, indicators and legends drawn around a window.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/terminal/screen.h"

namespace reader {

// The text must end by column 80 of its row.
inline void putText(pc::Screen& screen, int row, int col, std::string_view text, int foreground,
                    int background) {
  int cursorRow = screen.row(), cursorCol = screen.col();
  int fg = screen.foreground(), bg = screen.background();
  screen.setColor(foreground, background);
  screen.locate(row, col);
  screen.print(text);
  screen.setColor(fg, bg);
  screen.locate(cursorRow, cursorCol);
}

// The text already on `width` cells from row, col shown in other colours: the highlight
// bar of every list, lit on an entry and put out again.
inline void recolour(pc::Screen& screen, int row, int col, int width, int foreground,
                     int background) {
  std::uint8_t attribute = pc::Screen::attribute(foreground, background);
  for (int c = col; c < col + width && c <= pc::Screen::kCols; ++c)
    screen.recolourCell(row, c, attribute);
}

}  // namespace reader
