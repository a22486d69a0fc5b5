#include "reader/listings/text_screens.h"

#include <string_view>

#include "pc/files/line_reader.h"
#include "pc/terminal/keys.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "reader/listings/legend.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/line_output.h"
#include "reader/shared/widgets/screen_frame.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr int kPageLines = 22;
constexpr int kTextTop = 2;
constexpr int kTextBottom = 24;
constexpr int kMessageBodyBottom = 25;
constexpr std::string_view kQuitLegend = "<R>edisplay ■ <Q>uit"_cp;
constexpr std::string_view kContinueLegend = "<R>edisplay ■ <C>ontinue"_cp;

// How the legend is placed once the file has been shown.
enum class LegendPlacement {
  kWelcome,   // flag 0: row 24 at once; flag 1: an empty line at row 24 first
  kRow23,     // an empty line at row 23, legend on row 23
  kNewFiles,  // two blanks and a line end at row 23, then an empty line
};

struct ScreenKind {
  int foreground;
  int background;
  LineRoute route;
  int counterStart;
  int resumeRow;  // 0: none
  std::string_view legend;
  LegendPlacement placement;
  char leaveKey;
  bool emptyLineBeforeFirstCode;
};

ScreenKind kindOf(TextFileScreen screen) {
  switch (screen) {
    case TextFileScreen::kWelcome:
      return {7,   0,    LineRoute::kConsoleForAll, 0, 0, kQuitLegend, LegendPlacement::kWelcome,
              'Q', false};
    case TextFileScreen::kNews:
      return {7,   0,   LineRoute::kConsoleForEscapes, 1, 24, kQuitLegend, LegendPlacement::kRow23,
              'Q', true};
    case TextFileScreen::kNewFiles:
      return {15,   0,           LineRoute::kConsoleForEscapes, 0,
              24,   kQuitLegend, LegendPlacement::kNewFiles,    'Q',
              false};
    case TextFileScreen::kBulletin:
      break;
  }
  return {7,   0,    LineRoute::kConsoleForEscapes, 0, 23, kContinueLegend, LegendPlacement::kRow23,
          'C', false};
}

bool startsWithRun(std::string_view line, int count, unsigned char code) {
  if (line.size() < static_cast<std::size_t>(count)) return false;
  for (int i = 0; i < count; ++i)
    if (static_cast<unsigned char>(line[i]) != code) return false;
  return true;
}
bool isBodySeparator(std::string_view line) {
  return startsWithRun(line, 17, 236);
}
bool isMessageEnd(std::string_view line) {
  return startsWithRun(line, 15, 232);
}

bool rowIsBlank(const pc::Screen& screen, int row) {
  return pc::isBlank(screen.rowText(row));
}

void placeLegend(pc::Screen& screen, const ScreenKind& kind, bool escapeWritten) {
  switch (kind.placement) {
    case LegendPlacement::kWelcome:
      // The empty line makes room only where the text reached the legend's row; a short
      // file would lose its first line to the scroll.
      if (escapeWritten && !rowIsBlank(screen, kTextBottom)) {
        screen.locate(24, 1);
        screen.newLine();
      }
      showLegend(screen, 24, kind.legend);
      return;
    case LegendPlacement::kRow23:
      screen.locate(23, 1);
      screen.newLine();
      showLegend(screen, 23, kind.legend);
      return;
    case LegendPlacement::kNewFiles:
      // As on the welcome screen: the two line ends make room only for text that reached
      // the legend's rows; a short file would lose its first line to the scroll.
      if (!rowIsBlank(screen, 23) || !rowIsBlank(screen, kTextBottom)) {
        screen.locate(23, 1);
        screen.printLine("  ");
        screen.newLine();
      }
      showLegend(screen, 23, kind.legend);
      return;
  }
}

void reportUnreadable(pc::Machine& machine, const std::string& path) {
  pc::Screen& screen = machine.screen();
  std::string name = path.substr(path.find_last_of('/') + 1);
  screen.setColor(4, 7);
  printCentred(screen, 16, "CANNOT OPEN " + name);
  screen.setColor(7, 0);
  machine.pause(1);
}

enum class FileShown { kToTheEnd, kLeftAtAPause, kUnreadable };

FileShown showFileOnce(pc::Machine& machine, const ScreenKind& kind, const std::string& path,
                       LineOutput& output) {
  // A Ctrl-Z ends a text file, as it did on the DOS console: what follows it (an art
  // file's SAUCE record) is not text.
  pc::files::LineReader file(path, 0, pc::files::TextEnd::kCtrlZ);
  if (!file.opened()) return FileShown::kUnreadable;
  int counter = kind.counterStart;
  while (auto line = file.next()) {
    output.showLine(*line, kind.route);
    if (++counter < kPageLines) continue;
    counter = 1;
    char key = pc::upperKey(machine.waitKey());
    if (kind.resumeRow) machine.screen().locate(kind.resumeRow, 1);
    if (pc::leaves(key, 'Q')) return FileShown::kLeftAtAPause;
  }
  return FileShown::kToTheEnd;
}

}  // namespace

void showTextFile(pc::Machine& machine, TextFileScreen which, const std::string& path,
                  pc::ConsoleDevice& console) {
  const ScreenKind kind = kindOf(which);
  pc::Screen& screen = machine.screen();
  drawTopLine(machine);
  screen.setWindow(kTextTop, kTextBottom);
  screen.setColor(kind.foreground, kind.background);
  screen.clear();
  LineOutput output(screen, console);
  if (kind.emptyLineBeforeFirstCode) output.emptyLineBeforeFirstCode();
  for (;;) {
    FileShown shown = showFileOnce(machine, kind, path, output);
    if (shown == FileShown::kUnreadable) return reportUnreadable(machine, path);
    if (shown == FileShown::kLeftAtAPause) return;
    placeLegend(screen, kind, output.escapeWritten());
    for (;;) {
      char key = pc::upperKey(machine.waitKey());
      if (pc::leaves(key, kind.leaveKey)) return;
      if (key == 'R') break;
    }
    screen.setColor(kind.foreground, kind.background);
    screen.clear();
  }
}

void showTextFile(pc::Machine& machine, TextFileScreen which, const std::string& path) {
  pc::ConsoleDevice console(machine.screen());
  showTextFile(machine, which, path, console);
}

namespace {

void showMessageBody(pc::Screen& screen, const std::string& messagesPath,
                     std::uint64_t messageStart, LineOutput& output) {
  screen.setColor(7, 0);
  screen.clear();
  pc::files::LineReader file(messagesPath, messageStart);
  bool inside = false;
  while (auto line = file.next()) {
    if (isBodySeparator(*line)) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (isMessageEnd(*line)) break;
    output.showLine(*line, LineRoute::kConsoleForAll);
  }
}

// The reading screen ends at row 24; the legend must not stay behind below it.
void clearBottomRow(pc::Screen& screen) {
  std::uint8_t attr = pc::Screen::attribute(7, 0);
  for (int col = 1; col <= pc::Screen::kCols; ++col) screen.put(kMessageBodyBottom, col, ' ', attr);
}

void placeMessageLegend(pc::Screen& screen, bool escapeWritten) {
  int row = escapeWritten ? 24 : 23;
  screen.locate(row, 1);
  screen.newLine();
  showLegend(screen, escapeWritten ? 25 : 23, kQuitLegend);
}

}  // namespace

void showMessageColours(pc::Machine& machine, const std::string& messagesPath,
                        std::uint64_t messageStart) {
  pc::Screen& screen = machine.screen();
  pc::ConsoleDevice console(screen);
  screen.setWindow(kTextTop, kMessageBodyBottom);
  LineOutput output(screen, console);
  for (;;) {
    showMessageBody(screen, messagesPath, messageStart, output);
    placeMessageLegend(screen, output.escapeWritten());
    for (;;) {
      char key = pc::upperKey(machine.waitKey());
      if (pc::leaves(key, 'Q')) return clearBottomRow(screen);
      if (key == 'R') break;
    }
    screen.setWindow(1, kMessageBodyBottom);
  }
}

}  // namespace reader
