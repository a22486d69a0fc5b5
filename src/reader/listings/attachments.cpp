#include "reader/listings/attachments.h"

#include <algorithm>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "pc/terminal/keys.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "reader/listings/list_browser.h"
#include "reader/listings/listing_files.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/highlight_grid.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr int kCellWidth = 36;
constexpr int kTimeColumnWidth = 6;
constexpr int kMessageRow = 16;
constexpr int kViewPageLines = 22;
constexpr double kImproperPathSeconds = 2;
constexpr std::string_view kTitle = "FILE ATTACHMENTS";
constexpr std::string_view kMorePrompt =
    "<Space Bar> for Next Page ■ <ENTER> View ■ <M>ove Hilighted File ■ <Q>uit"_cp;
constexpr std::string_view kEndPrompt =
    "<Space Bar> to Relist ■ <ENTER> View ■ <M>ove Hilighted File ■ <Q>uit"_cp;
constexpr std::string_view kPressAKey = "...press any key to continue";
// The destination hint is centred as this text, and printed a little differently.
constexpr std::string_view kHintMeasure =
    "<C:\\UPLOADS\\ <- include trailing slash * MUST BE CURRENT DRIVE>";

// "10:04a", " 9:05p": the listing's time column.
bool endsInATime(const std::string& line) {
  if (line.size() < static_cast<std::size_t>(kTimeColumnWidth)) return false;
  char last = line.back();
  return line[line.size() - 4] == ':' && (last == 'a' || last == 'p');
}

void showListingScreen(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  drawTitleBanner(machine);
  screen.setWindow(kWorkAreaTop, kWorkAreaTop + 1);
  screen.setColor(14, 4);
  screen.clear();
  printCentred(screen, kWorkAreaTop, kTitle);
  screen.setWindow(kWorkAreaTop + 1, kWorkAreaBottom);
  screen.setColor(0, 7);
  screen.clear();
  screen.setColor(7, 7);
  writeDirectoryListing("*.000", workPath(kAttachmentListing));
  screen.setColor(1, 7);
  screen.locate(kGridTop, 1);
  copyNamingLines(workPath(kAttachmentListing), workPath(kAttachmentNames));
}

// Waits for Enter; other keys are taken and dropped.
void waitForEnter(pc::Machine& machine) {
  while (machine.waitKey() != std::string(1, pc::kEnter)) {
  }
}

void pressAKey(pc::Machine& machine) {
  machine.screen().print(kPressAKey);
  waitForEnter(machine);
}

void writeContentsListing(const std::string& attachment) {
  std::string text;
  for (const std::string& line : pc::archive::listing(attachment)) text += line + "\r\n";
  pc::files::writeAll(workPath(kAttachmentContents), text);
}

void viewAttachment(pc::Machine& machine, const std::string& name) {
  pc::Screen& screen = machine.screen();
  drawTopLine(machine);
  screen.setWindow(2, kWorkAreaBottom);
  screen.setColor(7, 0);
  screen.clear();
  writeContentsListing(workPath(realWorkName(name)));
  drawTopLine(machine);
  screen.setWindow(2, kWorkAreaBottom);
  screen.setColor(15, 9);
  screen.clear();
  pc::files::LineReader contents(workPath(kAttachmentContents));
  int printed = 0;
  while (auto line = contents.next()) {
    if (printed == kViewPageLines) {
      pressAKey(machine);
      screen.clear();
      printed = 0;
    }
    screen.printLine(*line);
    ++printed;
  }
  screen.locate(23, 1);
  pressAKey(machine);
  screen.setFullWindow();
  screen.clear();
}

void clearWorkArea(pc::Screen& screen) {
  screen.setWindow(kWorkAreaTop, kWorkAreaBottom);
  screen.setColor(0, 7);
  screen.clear();
}

void sayOnOneLine(pc::Machine& machine, int foreground, const std::string& text) {
  pc::Screen& screen = machine.screen();
  clearWorkArea(screen);
  screen.setForeground(foreground);
  printCentred(screen, kMessageRow, text);
}

std::string askDestination(pc::Machine& machine, const std::string& zipName) {
  pc::Screen& screen = machine.screen();
  clearWorkArea(screen);
  printCentred(screen, kMessageRow,
               {{"Full Path to MOVE ", 0}, {zipName, 1}, {" to or <", 0}, {"Q", 4}, {">uit", 0}});
  screen.locate(17, centreColumn(static_cast<int>(kHintMeasure.size())));
  printPieces(screen, {{std::string("<C:\\uploads\\ <-include traling slash ■ "_cp), 8},
                       {"MUST BE CURRENT DRIVE!", 4},
                       {">", 8}});
  screen.locate(18, 35);
  return machine.lineInput();
}

// The destination as a directory: "\" taken as "/", and one at the end.
std::string destinationDirectory(std::string typed) {
  std::replace(typed.begin(), typed.end(), '\\', '/');
  if (typed.back() != '/') typed += '/';
  return typed;
}

void moveAttachment(pc::Machine& machine, const std::string& cell) {
  // The long name the packet gave it, not the listing's alias, goes with it.
  const std::string real = realWorkName(fileNameFromCell(cell));
  std::string zipName = real.substr(0, real.rfind('.')) + ".ZIP";
  std::string typed = askDestination(machine, zipName);
  if (typed == "Q" || typed == "q") return;
  if (typed.empty()) {
    sayOnOneLine(machine, 12, "<< IMPROPER PATH >>");
    machine.pause(kImproperPathSeconds);
    return;
  }
  std::string target = destinationDirectory(typed) + zipName;
  sayOnOneLine(machine, 15, "<< MOVING " + zipName + " >>");
  if (pc::files::renameNoReplace(workPath(real), target)) return;
  // The attachment stays where it is; the user hears why on one line.
  sayOnOneLine(machine, 12,
               pc::files::exists(target) ? "<< " + zipName + " ALREADY EXISTS THERE >>"
                                         : "<< CANNOT MOVE " + zipName + " THERE >>");
  machine.pause(kImproperPathSeconds);
}

}  // namespace

std::string attachmentEntry(const std::string& line) {
  std::string trimmed = pc::trimRight(line);
  if (!endsInATime(line)) return trimmed;
  return trimmed.substr(0, std::min(trimmed.size(), line.size() - kTimeColumnWidth));
}

void attachmentsScreen(pc::Machine& machine, bool& attachmentsPresent) {
  pc::Screen& screen = machine.screen();
  const ListLayout layout{kCellWidth,
                          4,
                          kMorePrompt,
                          kEndPrompt,
                          true,
                          true,
                          true,
                          [&screen] {
                            screen.setForeground(8);
                            screen.locate(kGridTop, 1);
                          },
                          [&screen] {
                            screen.clear();
                            screen.locate(kGridTop, 1);
                          },
                          attachmentEntry};
  for (;;) {
    showListingScreen(machine);
    ListChoice choice = browseList(machine, workPath(kAttachmentNames), layout);
    switch (choice.action) {
      case ListAction::kQuit:
        return;
      case ListAction::kNothingFound:
        attachmentsPresent = false;
        screen.setColor(0, 7);
        screen.clear();
        return;
      case ListAction::kView:
        viewAttachment(machine, fileNameFromCell(choice.cell));
        break;
      case ListAction::kMove:
        moveAttachment(machine, choice.cell);
        break;
    }
  }
}

}  // namespace reader
