#include "reader/shared/widgets/highlight_grid.h"

#include "pc/text/ascii_text.h"
#include "reader/shared/widgets/screen_text.h"

namespace reader {

namespace {
constexpr int kHighlightForeground = 0, kHighlightBackground = 11;
constexpr int kEntryForeground = 8, kEntryBackground = 7;
constexpr int kColumnStep = kGridSecondColumn - 1;

}  // namespace

std::string fileNameFromCell(const std::string& cell) {
  std::string first12 = cell.substr(0, 12);
  first12.resize(12, ' ');
  return pc::trimRight(first12.substr(0, 8)) + "." + pc::trimRight(first12.substr(9, 3));
}

HighlightGrid::HighlightGrid(pc::Machine& machine, int cellWidth)
    : machine_(machine), width_(cellWidth) {}

void HighlightGrid::drawEntry(const std::string& text) {
  pc::Screen& screen = machine_.screen();
  if (entriesOnPage_ % 2 == 0) {
    screen.print(text + "|");
  } else {
    screen.locate(screen.row(), kGridSecondColumn);
    screen.printLine(text + "|");
  }
  ++entriesOnPage_;
}

void HighlightGrid::paint(int row, int col, int foreground, int background) {
  recolour(machine_.screen(), row, col, width_, foreground, background);
}

bool HighlightGrid::holdsText(int row, int col) const {
  return machine_.screen().text(row, col, width_).find_first_not_of(' ') != std::string::npos;
}

void HighlightGrid::highlightFirst() {
  row_ = kGridTop;
  col_ = 1;
  paint(row_, col_, kHighlightForeground, kHighlightBackground);
  announce();
}

// The cursor on the entry, for the user's own screen reader; ours says its name.
void HighlightGrid::announce() {
  machine_.screen().locate(row_, col_);
  machine_.say(pc::trimBlanks(cellText().substr(0, 12)));
}

GridMove HighlightGrid::move(int dRow, int dCol, bool refuseBelow) {
  int row = row_ + dRow;
  int col = col_ + dCol * kColumnStep;
  if (row == kGridTop + kGridRows && !refuseBelow) return GridMove::kPastBottom;
  if (row < kGridTop || row >= kGridTop + kGridRows || col <= 0 || col >= kGridSecondColumn + 1 ||
      !holdsText(row, col)) {
    machine_.refusalBeep();
    return GridMove::kRefused;
  }
  if (holdsText(row_, col_)) paint(row_, col_, kEntryForeground, kEntryBackground);
  row_ = row;
  col_ = col;
  paint(row_, col_, kHighlightForeground, kHighlightBackground);
  announce();
  return GridMove::kMoved;
}

std::string HighlightGrid::cellText() const {
  return machine_.screen().text(row_, col_, width_);
}

}  // namespace reader
