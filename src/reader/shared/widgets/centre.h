// Centring a text on a screen row, as a whole even when it is printed in coloured pieces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/terminal/screen.h"

namespace reader {

// The column where a text of `length` characters starts when centred: 40 - length / 2,
// a half going to the even neighbour (a 23-character text starts in column 28, a
// 21-character one in column 30).
int centreColumn(int length);

// One stretch of a row in its own colour; a background of -1 keeps the current one.
struct Piece {
  std::string text;
  int foreground;
  int background = -1;
};

int totalLength(const std::vector<Piece>& pieces);

// Prints the pieces one after another, starting where the whole text is centred on `row`.
// The colour of the last piece stays set.
void printCentred(pc::Screen& screen, int row, const std::vector<Piece>& pieces);
// One text in the current colour.
void printCentred(pc::Screen& screen, int row, std::string_view text);
// Prints the pieces from the cursor on.
void printPieces(pc::Screen& screen, const std::vector<Piece>& pieces);

}  // namespace reader
