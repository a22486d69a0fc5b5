// The three ways a line of board text reaches the screen: plainly in the program's own
// colour, through the console device so that its escape sequences take effect, or with
// "@X" colour codes; and the dispatch that picks one for each line.
#pragma once

#include <string>
#include <string_view>

#include "pc/terminal/console_device.h"
#include "pc/terminal/screen.h"

namespace reader {

// Which output a line without colour codes takes on a screen.
enum class LineRoute {
  kConsoleForAll,      // every such line goes to the console device
  kConsoleForEscapes,  // only lines holding escape + "["; the rest print plainly
};

// The line with every non-blank character that stands directly before a "[" turned into
// the escape character (the last character is never replaced): sequences whose escape
// was lost in storage work again.
std::string repairEscapes(std::string_view line);

// A colour code's digit: "0"-"9" and capital "A"-"F"; anything else, or none, is 0.
int colourCodeDigit(std::string_view code, std::size_t index);

// One screen's line outputs, with the escape-written flag they keep.
class LineOutput {
 public:
  LineOutput(pc::Screen& screen, pc::ConsoleDevice& console);

  void plainLine(std::string_view line);
  // Unchanged to the console when the line holds no "[" (flag 1), else repaired (flag 0).
  void consoleLine(std::string_view line);
  // The text before each code in the colour in force, the rest in the code's colour,
  // which stays set afterwards.
  void colourCodeLine(std::string_view line);
  // Drops "@CLS@" lines, sends "@X" lines to the colour codes, the rest by the route.
  void showLine(std::string_view line, LineRoute route);

  // 1 when the last line sent to the console went unchanged; 0 after a repaired one or
  // before any.
  bool escapeWritten() const { return escapeWritten_; }
  // The first colour code met from now on prints an empty line before its text.
  void emptyLineBeforeFirstCode() { emptyLineOwed_ = true; }

 private:
  void setCodeColour(std::string_view code);

  pc::Screen& screen_;
  pc::ConsoleDevice& console_;
  bool escapeWritten_ = false;
  bool emptyLineOwed_ = false;
};

}  // namespace reader
