#include "reader/shared/widgets/conference_chooser.h"

#include <cctype>
#include <vector>

#include "pc/files/files.h"
#include "pc/text/numbers.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/workfiles/conference_list.h"

namespace reader {

namespace {

constexpr int kFirstRow = 12;
constexpr int kRowsPerPage = 10;
constexpr int kColumns[] = {1, 21, 41, 61};
constexpr int kPromptRow = 23, kPromptCol = 24;
constexpr int kMessageRow = 16;
constexpr double kMessageSeconds = 2;

std::vector<ConferenceEntry> conferences(const std::string& path) {
  return pc::files::exists(path) ? readConferenceList(path) : std::vector<ConferenceEntry>{};
}

void clearWorkArea(pc::Screen& screen) {
  screen.setWindow(kWorkAreaTop, kWorkAreaBottom);
  screen.setColor(0, 7);
  screen.clear();
}

// Prints the page that starts at `first`; returns where the next page starts.
std::size_t showPage(pc::Screen& screen, const std::vector<ConferenceEntry>& list,
                     std::size_t first) {
  std::size_t i = first;
  for (int row = kFirstRow; row < kFirstRow + kRowsPerPage && i < list.size(); ++row) {
    for (int col : kColumns) {
      if (i == list.size()) break;
      screen.locate(row, col);
      screen.print(pc::numberText(list[i].number) + list[i].name);
      ++i;
    }
  }
  return i;
}

std::string askForConference(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  screen.locate(kPromptRow, kPromptCol);
  printPieces(screen,
              {{"Conference <", 8}, {"#", 4}, {"> Or <", 8}, {"ENTER", 4}, {"> For More", 8}});
  return machine.lineInput();
}

void refuseNonNumeric(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  clearWorkArea(screen);
  screen.setForeground(4);
  printCentred(screen, kMessageRow, "Conferences MUST be numeric!");
  machine.pause(kMessageSeconds);
  clearWorkArea(screen);
}

}  // namespace

std::string chooseConference(pc::Machine& machine, const std::string& conferenceList,
                             ChooserBanner banner) {
  pc::Screen& screen = machine.screen();
  std::vector<ConferenceEntry> list = conferences(conferenceList);
  if (banner == ChooserBanner::kDrawn) drawTitleBanner(machine);
  clearWorkArea(screen);
  std::size_t first = 0;
  for (;;) {
    std::size_t next = showPage(screen, list, first);
    std::string typed = askForConference(machine);
    if (typed.empty()) {
      bool atEnd = next >= list.size();
      first = atEnd ? 0 : next;
      if (atEnd && banner == ChooserBanner::kDrawn) drawTitleBanner(machine);
      clearWorkArea(screen);
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(typed[0]))) {
      refuseNonNumeric(machine);
      first = 0;
      continue;
    }
    return typed;
  }
}

}  // namespace reader
