#include "reader/finding/message_picker.h"

#include "pc/terminal/keys.h"
#include "pc/text/cp437.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/notice.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/widgets/screen_text.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr int kTitleRow = 11, kHeaderRow = 12, kFirstRow = 13, kRowsPerPage = 10;
constexpr int kLegendRow = 23, kDetailRow = 24;
constexpr int kEntryColour = 8, kEntryBackground = 7;
constexpr int kHighlightColour = 0, kHighlightBackground = 11;
constexpr int kWords = 0, kKeys = 4;
// At namespace scope: clang 14 crashes on the literal inside a member function.
constexpr std::string_view kMoveWords = "> Move ■ <"_cp;
constexpr std::string_view kReadWords = "> Read Msg ■ <"_cp;

std::string fitted(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

class Picker {
 public:
  Picker(const Reader& reader, bool& keyRefusalTold, PickList list)
      : reader_(reader),
        keyRefusalTold_(keyRefusalTold),
        machine_(reader.machine),
        screen_(machine_.screen()),
        list_(std::move(list)) {}

  Picked run() {
    if (!have(0)) return {std::move(entries_), std::nullopt};
    drawFrame();
    drawPage();
    std::vector<std::string> opening = {
        list_.spokenCount ? list_.spokenCount(entries_.size(), complete_) : list_.spokenTitle};
    opening.push_back(entries_[0].spoken);
    sayLines(reader_, opening);
    for (;;) {
      std::string key = machine_.waitKey();
      if (key.size() == 1 && key[0] == pc::kEnter) return {std::move(entries_), current_};
      if (isLeaveKey(key)) return {std::move(entries_), std::nullopt};
      if (!move(key)) continue;
      sayLines(reader_, {entries_[current_].spoken});
    }
  }

 private:
  static bool isLeaveKey(const std::string& key) {
    return key == "q" || key == "Q" || key == std::string(1, pc::kEscape);
  }

  // Pulls entries from the source until entry `n` exists; false when the list is shorter.
  bool have(std::size_t n) {
    while (entries_.size() <= n && !complete_) {
      std::optional<PickEntry> e = list_.next();
      if (!e) {
        complete_ = true;
        break;
      }
      entries_.push_back(std::move(*e));
    }
    return n < entries_.size();
  }

  // True when the highlight moved; a key that cannot move it sounds the refusal beep.
  bool move(const std::string& key) {
    std::size_t page = static_cast<std::size_t>(kRowsPerPage);
    std::optional<std::size_t> to;
    if (pc::isSpecial(key, pc::scan::kDown) && have(current_ + 1)) to = current_ + 1;
    if (pc::isSpecial(key, pc::scan::kUp) && current_ > 0) to = current_ - 1;
    if (pc::isSpecial(key, pc::scan::kPgDn) && have(top_ + page)) to = top_ + page;
    if (pc::isSpecial(key, pc::scan::kPgUp) && current_ > 0) to = top_ >= page ? top_ - page : 0;
    if (!to) {
      if (key.size() > 1)
        machine_.refusalBeep();  // the end of the list
      else
        refuseKey(machine_, keyRefusalTold_);
      return false;
    }
    std::size_t newTop = *to / page * page;
    current_ = *to;
    if (newTop != top_) {
      top_ = newTop;
      drawPage();
    } else {
      drawHighlight();
    }
    return true;
  }

  void drawFrame() {
    drawTitleBanner(machine_);
    putText(screen_, kTitleRow, 2, list_.title.substr(0, 78), 15, 1);
    putText(screen_, kHeaderRow, 1, fitted(list_.columnHeader, 80), 14, 4);
    screen_.locate(kLegendRow, 1);
    const std::vector<Piece> legend = {
        {"<", kWords},        {"ARROWS/PG KEYS", kKeys},         {std::string(kMoveWords), kWords},
        {"ENTER", kKeys},     {std::string(kReadWords), kWords}, {"Q", kKeys},
        {">uit List", kWords}};
    screen_.setBackground(kEntryBackground);
    printCentred(screen_, kLegendRow, legend);
    screen_.setColor(kEntryColour, kEntryBackground);
  }

  void drawPage() {
    for (int i = 0; i < kRowsPerPage; ++i) {
      std::size_t n = top_ + static_cast<std::size_t>(i);
      std::string text = have(n) ? entries_[n].row : "";
      putText(screen_, kFirstRow + i, 1, fitted(text, 80), kEntryColour, kEntryBackground);
    }
    drawHighlight();
  }

  void drawHighlight() {
    for (int i = 0; i < kRowsPerPage; ++i) {
      std::size_t n = top_ + static_cast<std::size_t>(i);
      if (n >= entries_.size()) break;
      bool lit = n == current_;
      recolour(screen_, kFirstRow + i, 1, pc::Screen::kCols, lit ? kHighlightColour : kEntryColour,
               lit ? kHighlightBackground : kEntryBackground);
    }
    putText(screen_, kDetailRow, 1, fitted(entries_[current_].detail, 79), 1, kEntryBackground);
    // Screen readers follow the cursor: it sits on the highlighted entry.
    screen_.locate(kFirstRow + static_cast<int>(current_ - top_), 1);
  }

  const Reader& reader_;
  bool& keyRefusalTold_;
  pc::Machine& machine_;
  pc::Screen& screen_;
  PickList list_;
  std::vector<PickEntry> entries_;
  bool complete_ = false;
  std::size_t top_ = 0;
  std::size_t current_ = 0;
};

}  // namespace

Picked pickMessage(const Reader& reader, bool& keyRefusalTold, PickList list) {
  return Picker(reader, keyRefusalTold, std::move(list)).run();
}

void sayLines(const Reader& reader, const std::vector<std::string>& lines) {
  if (reader.silent) return;
  reader.speech->writeTalkFile(reader, lines);
  reader.speech->speakTalkFile(reader);
  reader.speech->reopenTalkFile(reader);
}

}  // namespace reader
