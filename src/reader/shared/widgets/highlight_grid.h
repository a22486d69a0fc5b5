// The two-column list of the bulletin and attachment screens: nine rows from row 13,
// columns 1 and 41, 18 entries to a page, picked with a highlight bar in colour 0 on 11
// moved by the arrow keys.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

inline constexpr int kGridTop = 13;
inline constexpr int kGridRows = 9;
inline constexpr int kGridEntriesPerPage = 2 * kGridRows;
inline constexpr int kGridSecondColumn = 41;

enum class GridMove {
  kMoved,
  kRefused,    // outside the grid or onto an empty cell: the refusal beep sounded
  kPastBottom  // below the last row (the attachments screen takes it as Space)
};

class HighlightGrid {
 public:
  // `cellWidth`: how much of a row from its column the highlight covers.
  HighlightGrid(pc::Machine& machine, int cellWidth);

  // Draws the next entry of the page at the cursor: the text and "|", the first of a row
  // without ending the line, the second at column 41 with the line ended.
  void drawEntry(const std::string& text);
  void startPage() { entriesOnPage_ = 0; }

  // Puts the highlight on row 13, column 1.
  void highlightFirst();
  // By one row (dRow) or one column of the grid (dCol), keys Up, Down, Left, Right.
  GridMove move(int dRow, int dCol, bool refuseBelow = true);
  // The highlighted cell's text as the screen shows it.
  std::string cellText() const;

 private:
  void paint(int row, int col, int foreground, int background);
  void announce();
  bool holdsText(int row, int col) const;

  pc::Machine& machine_;
  int width_;
  int entriesOnPage_ = 0;
  int row_ = kGridTop, col_ = 1;
};

// The file name that a cell's first 12 characters give: the first 8 with trailing blanks
// removed, ".", the last 3 with trailing blanks removed.
std::string fileNameFromCell(const std::string& cell);

}  // namespace reader
