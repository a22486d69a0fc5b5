// The PC text screen: 80 x 25 cells of a CP437 byte and a colour attribute, an output
// window (a band of rows), a cursor and the current colour. A pure model: the Terminal
// shows it, tests read it back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pc {

// The cell right of a wide character (most CJK takes two columns on a terminal).
inline constexpr char32_t kWideRest = 0xFFFFFFFF;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  // A character with no CP437 form: its code point, `ch` holding its look-alike; or
  // kWideRest. 0 for a cell that is its CP437 byte.
  char32_t unicode = 0;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // Foreground 0-15, or 16-31 for the same colour blinking; only the low three bits
  // of the background take effect (8-15 show as that number minus 8).
  static std::uint8_t attribute(int foreground, int background);

  Screen();

  // Output window: printing past its last row scrolls only the band, clearing clears
  // only the band. Setting it puts the cursor on its first row, column 1.
  void setWindow(int top, int bottom);
  void setFullWindow() { setWindow(1, kRows); }
  int windowTop() const { return top_; }
  int windowBottom() const { return bottom_; }

  void setColor(int foreground, int background);
  void setForeground(int foreground);
  void setBackground(int background);
  int foreground() const { return fg_; }
  int background() const { return bg_; }

  // Rows and columns count from 1.
  void locate(int row, int col);
  int row() const { return row_; }
  int col() const;  // 81 while a wrap is pending after column 80

  void print(std::string_view text);  // no line end
  // One character CP437 lacks, at the cursor as print puts a byte: drawn as itself where
  // the terminal can, else as `lookAlike`. A wide one takes two cells, the second
  // kWideRest; at column 80 it goes on the next row.
  void printUnicode(char32_t codePoint, std::uint8_t lookAlike, bool wide);
  void printLine(std::string_view text);  // then a line end
  void newLine();
  void clear();  // the window, in the current background; cursor to its first row

  // Writes one cell without moving the cursor (for drawings and the console device).
  void put(int row, int col, std::uint8_t ch, std::uint8_t attr);
  // Gives one cell other colours, its character (a Unicode one too) kept.
  void recolourCell(int row, int col, std::uint8_t attr);
  void scrollWindowUp();

  std::uint8_t charAt(int row, int col) const;
  std::uint8_t attrAt(int row, int col) const;
  char32_t unicodeAt(int row, int col) const;  // 0 for a CP437 cell
  int foregroundAt(int row, int col) const;    // 0-15, +16 when blinking
  int backgroundAt(int row, int col) const;    // 0-7
  std::string rowText(int row) const;          // the 80 bytes of a row
  std::string text(int row, int col, int length) const;

  const std::array<Cell, kRows * kCols>& cells() const { return cells_; }
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_ > kCols ? kCols : col_; }
  bool cursorVisible() const { return cursorVisible_; }

  // Called after every change, so a terminal can redraw now and then while work runs.
  void onChange(std::function<void()> hook) { changed_ = std::move(hook); }
  std::uint64_t version() const { return version_; }

 private:
  Cell& at(int row, int col) { return cells_[(row - 1) * kCols + (col - 1)]; }
  const Cell& at(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }
  void putChar(std::uint8_t ch);
  void lineFeed();
  void changed();

  std::array<Cell, kRows * kCols> cells_{};
  int top_ = 1, bottom_ = kRows;
  int row_ = 1, col_ = 1;
  int fg_ = 7, bg_ = 0;
  bool cursorVisible_ = true;
  std::uint64_t version_ = 0;
  std::function<void()> changed_;
};

}  // namespace pc
