#include "reader/listings/list_browser.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "pc/files/line_reader.h"
#include "pc/terminal/keys.h"
#include "pc/text/ascii_text.h"
#include "reader/listings/legend.h"
#include "reader/listings/listing_files.h"
#include "reader/shared/widgets/highlight_grid.h"

namespace reader {

namespace {

constexpr int kPromptRow = 23;
constexpr int kEntryForeground = 8, kEntryBackground = 7;
constexpr std::string_view kNothingFound = "File not found";

std::vector<std::string> readEntries(const std::string& namesFile, const ListLayout& layout) {
  std::vector<std::string> entries;
  pc::files::LineReader file(namesFile);
  while (auto line = file.next())
    if (namesAFile(*line)) entries.push_back(layout.entry(*line));
  return entries;
}

class ListBrowser {
 public:
  ListBrowser(pc::Machine& machine, const std::string& namesFile, const ListLayout& layout)
      : machine_(machine),
        layout_(layout),
        entries_(readEntries(namesFile, layout)),
        grid_(machine, layout.cellWidth) {}

  ListChoice run() {
    layout_.startRun();
    for (;;) {
      bool more = drawPage();
      if (auto choice = pageKeys()) return *choice;
      layout_.clearPage();
      if (more) {
        first_ += kGridEntriesPerPage;
      } else {
        first_ = 0;
        layout_.startRun();
      }
    }
  }

 private:
  // Draws the page from `first_`; true when more entries follow it.
  bool drawPage() {
    pc::Screen& screen = machine_.screen();
    screen.setColor(kEntryForeground, kEntryBackground);
    screen.locate(kGridTop, 1);
    grid_.startPage();
    std::size_t end = std::min(entries_.size(), first_ + kGridEntriesPerPage);
    for (std::size_t i = first_; i < end; ++i) grid_.drawEntry(entries_[i]);
    bool more = end < entries_.size();
    screen.locate(kPromptRow, layout_.promptColumn);
    printPieces(screen, legendPieces(more ? layout_.morePrompt : layout_.endPrompt));
    grid_.highlightFirst();
    return more;
  }

  bool landedOnNothingFound() const {
    return layout_.endsOnNothingFound && grid_.cellText().starts_with(kNothingFound);
  }

  // The keys at one page: a choice, or nothing for the next page (Space).
  std::optional<ListChoice> pageKeys() {
    if (landedOnNothingFound()) return ListChoice{ListAction::kNothingFound, grid_.cellText()};
    for (;;) {
      std::string key = machine_.waitKey();
      if (key == " ") return std::nullopt;
      if (key == std::string(1, pc::kEnter)) return ListChoice{ListAction::kView, grid_.cellText()};
      char letter = pc::upperKey(key);
      if (pc::leaves(letter, 'Q')) return ListChoice{ListAction::kQuit, {}};
      if (letter == 'M' && layout_.offersMove)
        return ListChoice{ListAction::kMove, grid_.cellText()};
      std::optional<GridMove> moved = moveByKey(key);
      if (moved == GridMove::kPastBottom) return std::nullopt;
      if (moved == GridMove::kMoved && landedOnNothingFound())
        return ListChoice{ListAction::kNothingFound, grid_.cellText()};
    }
  }

  std::optional<GridMove> moveByKey(const std::string& key) {
    bool refuseBelow = !layout_.downPastBottomIsSpace;
    if (pc::isSpecial(key, pc::scan::kUp)) return grid_.move(-1, 0);
    if (pc::isSpecial(key, pc::scan::kDown)) return grid_.move(1, 0, refuseBelow);
    if (pc::isSpecial(key, pc::scan::kLeft)) return grid_.move(0, -1);
    if (pc::isSpecial(key, pc::scan::kRight)) return grid_.move(0, 1);
    return std::nullopt;  // not an arrow key: ignored
  }

  pc::Machine& machine_;
  const ListLayout& layout_;
  std::vector<std::string> entries_;
  HighlightGrid grid_;
  std::size_t first_ = 0;
};

}  // namespace

ListChoice browseList(pc::Machine& machine, const std::string& namesFile,
                      const ListLayout& layout) {
  return ListBrowser(machine, namesFile, layout).run();
}

}  // namespace reader
