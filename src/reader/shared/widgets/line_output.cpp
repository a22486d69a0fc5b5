#include "reader/shared/widgets/line_output.h"

#include <algorithm>

namespace reader {

namespace {
constexpr char kEscape = 27;
constexpr std::string_view kColourCode = "@X";
constexpr std::string_view kClearScreenCode = "@CLS@";
constexpr std::string_view kEscapeBracket = "\x1b[";
constexpr int kBlinking = 16;
constexpr int kFirstBlinkingBackground = 8;
}  // namespace

std::string repairEscapes(std::string_view line) {
  std::string out(line);
  for (std::size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i] != ' ' && line[i + 1] == '[') out[i] = kEscape;
  return out;
}

int colourCodeDigit(std::string_view code, std::size_t index) {
  if (index >= code.size()) return 0;
  char c = code[index];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return 10 + (c - 'A');
  return 0;
}

LineOutput::LineOutput(pc::Screen& screen, pc::ConsoleDevice& console)
    : screen_(screen), console_(console) {}

void LineOutput::plainLine(std::string_view line) {
  screen_.printLine(line);
}

void LineOutput::consoleLine(std::string_view line) {
  escapeWritten_ = line.find('[') == std::string_view::npos;
  console_.writeLine(escapeWritten_ ? std::string(line) : repairEscapes(line));
  // The program's own output goes on below the console's line rather than over it, so
  // a text that mixes the outputs stays readable.
  screen_.locate(console_.row(), console_.col());
}

// `code` is what follows "@X": its first two characters, as far as the line has them.
void LineOutput::setCodeColour(std::string_view code) {
  int background = colourCodeDigit(code, 0);
  int foreground = colourCodeDigit(code, 1);
  if (background >= kFirstBlinkingBackground) foreground += kBlinking;
  screen_.setColor(foreground, background);
}

void LineOutput::colourCodeLine(std::string_view line) {
  std::string_view rest = line;
  for (std::size_t at = rest.find(kColourCode); at != std::string_view::npos;
       at = rest.find(kColourCode)) {
    if (emptyLineOwed_) {
      screen_.newLine();
      emptyLineOwed_ = false;
    }
    screen_.print(rest.substr(0, at));
    setCodeColour(rest.substr(at + kColourCode.size(), 2));
    rest = rest.substr(std::min(rest.size(), at + kColourCode.size() + 2));
  }
  screen_.printLine(rest);
}

void LineOutput::showLine(std::string_view line, LineRoute route) {
  if (line.find(kClearScreenCode) != std::string_view::npos) return;
  if (line.find(kColourCode) != std::string_view::npos) {
    colourCodeLine(line);
    return;
  }
  if (route == LineRoute::kConsoleForAll || line.find(kEscapeBracket) != std::string_view::npos)
    consoleLine(line);
  else
    plainLine(line);
}

}  // namespace reader
