#include "reader/listings/bulletin_list.h"

#include <algorithm>
#include <optional>

#include "pc/terminal/console_device.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "reader/listings/list_browser.h"
#include "reader/listings/listing_files.h"
#include "reader/listings/text_screens.h"
#include "reader/shared/widgets/highlight_grid.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr int kCellWidth = 39;
constexpr int kHeaderRow = 12;
constexpr std::string_view kHeader =
    "File Name       Conf        Blt        |File Name       Conf        Blt         ";
static_assert(kHeader.size() == 80);
constexpr std::string_view kMorePrompt =
    "<Space Bar> for Next Page ■ <ENTER> View Hilighted Bulletin ■ <Q>uit"_cp;
constexpr std::string_view kEndPrompt =
    "<Space Bar> to Relist ■ <ENTER> To View Hilighted Bulletin ■ <Q>uit"_cp;
constexpr std::string_view kConferenceLabel = "  ■ Conf: "_cp;
constexpr std::string_view kEntryEnd = "■"_cp;

void drawHeader(pc::Screen& screen) {
  screen.locate(kHeaderRow, 1);
  screen.setColor(14, 4);
  screen.print(kHeader);
  screen.setColor(8, 7);
  screen.locate(kGridTop, 1);
}

void clearList(pc::Screen& screen) {
  screen.clear();
  screen.locate(kGridTop, 1);
}

// The banner, a fresh directory listing and its naming lines.
void prepareListing(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  drawTitleBanner(machine);
  screen.setColor(7, 7);
  writeDirectoryListing("BLT*.*", workPath(kBulletinListing));
  screen.setColor(1, 7);
  screen.clear();
  copyNamingLines(workPath(kBulletinListing), workPath(kBulletinNames));
}

}  // namespace

namespace {

// "BLT-10004.12": the conference and bulletin numbers from the file's own name, where
// the listing shows an alias that cuts them.
struct BulletinNumbers {
  std::string realName, conference, bulletin;
};
std::optional<BulletinNumbers> numbersFromRealName(const std::string& listed) {
  const std::string real = realWorkName(listed);
  const std::size_t dot = real.find('.');
  if (real == listed || real.size() < 4 || dot == std::string::npos || dot < 4) return std::nullopt;
  return BulletinNumbers{real, real.substr(4, dot - 4), real.substr(dot + 1)};
}

std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// The name in the cell: the listing's 8.3 form, or the long name when it fits the
// column (its dot tells it from the 8.3 form).
std::string bulletinFromCell(const std::string& cell) {
  std::string name = pc::trimRight(cell.substr(0, std::min<std::size_t>(cell.size(), 12)));
  return name.find('.') != std::string::npos ? name : fileNameFromCell(cell);
}

}  // namespace

std::string bulletinEntry(const std::string& line) {
  std::string name = padded(line, 12).substr(0, 12);
  std::string conference = padded(line, 12).substr(4, 4);
  std::string bulletin = padded(line, 12).substr(9, 3);
  if (auto numbers = numbersFromRealName(fileNameFromCell(name))) {
    if (numbers->realName.size() <= name.size()) name = padded(numbers->realName, name.size());
    conference = padded(numbers->conference, 4);
    bulletin = padded(numbers->bulletin, 3);
  }
  std::string entry = name + std::string(kConferenceLabel) + conference + "  Blt: " + bulletin +
                      std::string(kEntryEnd);
  entry.resize(kCellWidth, ' ');
  return entry;
}

void bulletinList(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  pc::ConsoleDevice console(screen);
  const ListLayout layout{kCellWidth,
                          7,
                          kMorePrompt,
                          kEndPrompt,
                          false,
                          false,
                          false,
                          [&screen] { drawHeader(screen); },
                          [&screen] { clearList(screen); },
                          bulletinEntry};
  for (;;) {
    prepareListing(machine);
    ListChoice choice = browseList(machine, workPath(kBulletinNames), layout);
    if (choice.action != ListAction::kView) return;
    showTextFile(machine, TextFileScreen::kBulletin, workPath(bulletinFromCell(choice.cell)),
                 console);
  }
}

}  // namespace reader
