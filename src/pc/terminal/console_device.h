// The console device with its ANSI driver: text written to it is interpreted the way
// the PC's ANSI console driver does (colours, cursor moves, save and restore, clearing)
// and lands in the Screen. No byte written here ever reaches the real terminal; the
// Terminal only ever shows the Screen.
//
// The device keeps its own cursor and colour. Its cursor is the PC's one hardware
// cursor: when the program's own output has touched the Screen since the device last
// wrote, the device goes on from the program's cursor; the program's cursor never
// follows what the device writes. Positions count within the Screen's output window,
// so a text that clears the screen or moves to its first row stays inside the band the
// program gave it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/terminal/screen.h"

namespace pc {

class ConsoleDevice {
 public:
  // Opens the device: it starts at the Screen's cursor, in the driver's own colour, 7 on
  // 0, whatever colour the program has set.
  explicit ConsoleDevice(Screen& screen);

  void write(std::string_view bytes);
  void writeLine(std::string_view line);  // the line, then carriage return and line feed

  // Where the next character goes, in Screen rows and columns (81 while a wrap is
  // pending), and the colour it takes.
  int row() const { return row_; }
  int col() const { return col_; }
  std::uint8_t attribute() const;

 private:
  enum class State { kText, kEscape, kSequence };

  void followProgramCursor();
  void take(std::uint8_t byte);
  void text(std::uint8_t byte);
  void sequenceByte(std::uint8_t byte);
  void perform(char command);
  int parameter(std::size_t index, int fallback) const;
  void selectGraphicRendition();
  void setPosition(int windowRow, int col);
  void eraseDisplay(int mode);
  void eraseLine(int mode);
  void blank(int row, int fromCol, int toCol);
  void lineFeed();
  void putVisible(std::uint8_t byte);

  Screen& screen_;
  std::uint64_t seenVersion_;
  int row_, col_;
  int savedRow_ = 1, savedCol_ = 1;      // window-relative
  int foreground_ = 7, background_ = 0;  // PC colours, 0-7
  bool bold_ = false, blink_ = false, reverse_ = false, concealed_ = false;

  State state_ = State::kText;
  std::string parameters_;
  bool overlong_ = false;
};

}  // namespace pc
