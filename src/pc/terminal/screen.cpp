/*
 * Keeps the cells, cursor and colours that printing and drawing work on. Printed text goes byte by
 * byte through putChar, which colours it and steps the cursor, and lineFeed breaks rows and
 * scrolls the window. The printing calls then report once through changed(), however long the
 * text, while put and recolourCell alter one cell and leave the cursor alone.
 */
#include "pc/terminal/screen.h"

#include <algorithm>

namespace pc {

namespace {
int clampRow(int r) {
  return std::clamp(r, 1, Screen::kRows);
}
int clampCol(int c) {
  return std::clamp(c, 1, Screen::kCols);
}
}  // namespace

// attribute(20, 9) gives 0x94: the 16 in 20 sets the blink bit, 9 & 7 leaves background 1 and 20 &
// 15 leaves foreground 4.
std::uint8_t Screen::attribute(int foreground, int background) {
  int blink = (foreground & 16) ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((background & 7) << 4) | (foreground & 15));
}

Screen::Screen() {
  cells_.fill(Cell{' ', attribute(7, 0)});
}

// The rows may come in either order and are clamped: setWindow(30, 5) makes the band 5 to 25.
void Screen::setWindow(int top, int bottom) {
  top_ = clampRow(std::min(top, bottom));
  bottom_ = clampRow(std::max(top, bottom));
  row_ = top_;
  col_ = 1;
  changed();
}

void Screen::setColor(int foreground, int background) {
  fg_ = foreground & 31;
  bg_ = background & 15;
}
void Screen::setForeground(int foreground) {
  fg_ = foreground & 31;
}
void Screen::setBackground(int background) {
  bg_ = background & 15;
}

void Screen::locate(int row, int col) {
  row_ = clampRow(row);
  col_ = clampCol(col);
  changed();
}

int Screen::col() const {
  return col_;
}

// Only the window's last row scrolls. locate may have put the cursor below the band; there it just
// moves down and stops at row 25.
void Screen::lineFeed() {
  if (row_ == bottom_) {
    scrollWindowUp();
  } else if (row_ < kRows) {
    ++row_;
  }
  col_ = 1;
}

// Wrapping waits for the next byte, so filling the last column of the bottom row does not scroll
// by itself.
void Screen::putChar(std::uint8_t ch) {
  if (col_ > kCols) lineFeed();  // the wrap left pending by column 80
  at(row_, col_) = Cell{ch, attribute(fg_, bg_)};
  ++col_;
}

void Screen::printUnicode(char32_t codePoint, std::uint8_t lookAlike, bool wide) {
  // Both halves must share a row, so column 80 wraps early; a wrap already pending at 81 is left
  // to putChar.
  if (wide && col_ == kCols) lineFeed();
  putChar(lookAlike);
  at(row_, col_ - 1).unicode = codePoint;
  if (wide) {
    putChar(lookAlike);
    at(row_, col_ - 1).unicode = kWideRest;
  }
  changed();
}

void Screen::print(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
  changed();
}

void Screen::printLine(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
  // After exactly 80 characters this line end uses up the pending wrap, so no empty row follows.
  newLine();
}

void Screen::newLine() {
  lineFeed();
  changed();
}

void Screen::clear() {
  Cell blank{' ', attribute(fg_, bg_)};
  for (int r = top_; r <= bottom_; ++r)
    for (int c = 1; c <= kCols; ++c) at(r, c) = blank;
  row_ = top_;
  col_ = 1;
  changed();
}

void Screen::recolourCell(int row, int col, std::uint8_t attr) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  at(row, col).attr = attr;
  changed();
}

void Screen::put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  // Positions off the screen are dropped, not clamped as in locate, so a drawing that runs over an
  // edge is cut off there.
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  at(row, col) = Cell{ch, attr};
  changed();
}

void Screen::scrollWindowUp() {
  // Going from the top down, each row is copied before it is overwritten.
  for (int r = top_; r < bottom_; ++r)
    for (int c = 1; c <= kCols; ++c) at(r, c) = at(r + 1, c);
  Cell blank{' ', attribute(fg_, bg_)};
  for (int c = 1; c <= kCols; ++c) at(bottom_, c) = blank;
}

char32_t Screen::unicodeAt(int row, int col) const {
  return at(clampRow(row), clampCol(col)).unicode;
}

std::uint8_t Screen::charAt(int row, int col) const {
  return at(clampRow(row), clampCol(col)).ch;
}
std::uint8_t Screen::attrAt(int row, int col) const {
  return at(clampRow(row), clampCol(col)).attr;
}
int Screen::foregroundAt(int row, int col) const {
  std::uint8_t a = attrAt(row, col);
  return (a & 15) | ((a & 0x80) ? 16 : 0);
}
int Screen::backgroundAt(int row, int col) const {
  return (attrAt(row, col) >> 4) & 7;
}

std::string Screen::rowText(int row) const {
  return text(row, 1, kCols);
}

std::string Screen::text(int row, int col, int length) const {
  std::string out;
  // Stops at the row's end: text(1, 78, 10) returns 3 bytes.
  for (int c = col; c < col + length && c <= kCols; ++c) out += static_cast<char>(charAt(row, c));
  return out;
}

void Screen::changed() {
  // Counted before the hook runs, so a hook that reads version() sees the new number.
  ++version_;
  if (changed_) changed_();
}

}  // namespace pc
