/*
 * Centres text on an 80-column row; the lengths of coloured pieces are summed first, so that they
 * are placed as one text and printed one after another.
 */
#include "reader/shared/widgets/centre.h"

namespace reader {

int centreColumn(int length) {
  // Twice the column is 80 - length; an odd value lies halfway between two columns.
  int twice = 80 - length;
  if (twice % 2 == 0) return twice / 2;
  int below = (twice - 1) / 2;  // exact: twice - 1 is even
  // A half goes to the even neighbour: length 75 leaves 5, so column 2 and not 3; length 77 leaves
  // 3, so 2 and not 1.
  return below % 2 == 0 ? below : below + 1;
}

int totalLength(const std::vector<Piece>& pieces) {
  int length = 0;
  for (const Piece& p : pieces) length += static_cast<int>(p.text.size());
  return length;
}

void printPieces(pc::Screen& screen, const std::vector<Piece>& pieces) {
  for (const Piece& p : pieces) {
    screen.setForeground(p.foreground);
    if (p.background >= 0) screen.setBackground(p.background);
    screen.print(p.text);
  }
}

void printCentred(pc::Screen& screen, int row, const std::vector<Piece>& pieces) {
  screen.locate(row, centreColumn(totalLength(pieces)));
  printPieces(screen, pieces);
}

void printCentred(pc::Screen& screen, int row, std::string_view text) {
  screen.locate(row, centreColumn(static_cast<int>(text.size())));
  screen.print(text);
}

}  // namespace reader
