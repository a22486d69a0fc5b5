#include "reader/mainmenu/carbon_copy.h"

#include <vector>

#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "pc/text/numbers.h"
#include "reader/mainmenu/carbon_copy_file.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/conference_chooser.h"
#include "reader/shared/widgets/field_input.h"
#include "reader/shared/widgets/screen_text.h"
#include "reader/shared/widgets/settings_notice.h"
#include "reader/shared/workfiles/conference_list.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr int kTitleRow = 11;
constexpr int kFirstRow = 12, kLastRow = 21;
constexpr int kLeftCol = 1, kRightCol = 41, kDividerCol = 40;
constexpr int kRowsPerColumn = 10;
constexpr int kEntryWidth = static_cast<int>(kCarbonCopyRecordLength);
constexpr int kKeyRow = 23;
constexpr int kNameBoxCol = 32, kNameBoxWidth = 25;
constexpr int kText = 0, kBackground = 7, kMark = 4, kKeyName = 4;
constexpr int kHighlightBackground = 11;
constexpr double kRefusalSeconds = 3;
constexpr int kRefusalCol = 8;
constexpr std::string_view kTooManyNames =
    "YOU ALREADY HAVE 20 NAMES * DELETE SOME IF YOU NEED TO ADD MORE";
const char* kInvalidConference = "<INVALID>";

class CarbonCopyList {
 public:
  CarbonCopyList(pc::Machine& machine, const std::string& conferenceList, const std::string& path)
      : machine_(machine),
        screen_(machine.screen()),
        conferenceList_(conferenceList),
        path_(path) {}

  bool run() {
    open();
    for (;;) {
      std::string key = pc::upperKeyText(machine_.waitKey());
      if (pc::leaves(pc::upperKey(key), 'Q')) return false;
      if (pc::isSpecial(key, pc::scan::kF1)) return true;
      if (key == "A") {
        add();
      } else if (pc::isSpecial(key, pc::scan::kUp)) {
        moveBy(-1, 0);
      } else if (pc::isSpecial(key, pc::scan::kDown)) {
        moveBy(1, 0);
      } else if (pc::isSpecial(key, pc::scan::kLeft)) {
        moveBy(0, -1);
      } else if (pc::isSpecial(key, pc::scan::kRight)) {
        moveBy(0, 1);
      } else if (!entries_.empty()) {
        if (key == std::string(1, pc::kEnter)) mark(cc::kSelected);
        if (key == "D") mark(cc::kNotSelected);
        if (key == "R") remove();
      }
    }
  }

 private:
  // Reads the file again and draws the list from its first entry.
  void open() {
    if (!pc::files::exists(path_)) pc::files::writeAll(path_, {});
    putText(screen_, kTitleRow, 1, std::string(pc::Screen::kCols, ' '), 15, 9);
    putText(screen_, kTitleRow, centreColumn(16), "CARBON COPY LIST", 15, 9);
    screen_.setWindow(kFirstRow, pc::Screen::kRows);
    screen_.setColor(kText, kBackground);
    screen_.clear();
    entries_ = readCarbonCopyRecords(path_);
    if (entries_.size() > static_cast<std::size_t>(kMostCarbonCopies))
      entries_.resize(kMostCarbonCopies);
    machine_.say("Carbon copy list");
    if (entries_.empty()) {
      screen_.setForeground(4);
      printCentred(screen_, 16, "No Names Found");
      machine_.say("No names found");
    } else {
      drawEntries();
      row_ = 0;  // nothing highlighted yet
      highlight(kFirstRow, kLeftCol);
    }
    drawKeyLine();
    machine_.say(pc::trimBlanks(screen_.rowText(kKeyRow)));
  }

  static int rowOf(int index) { return kFirstRow + index % kRowsPerColumn; }
  static int colOf(int index) { return index < kRowsPerColumn ? kLeftCol : kRightCol; }
  static int indexAt(int row, int col) {
    return (col == kRightCol ? kRowsPerColumn : 0) + row - kFirstRow;
  }

  void drawEntry(int index, int background) {
    const std::string& e = entries_[static_cast<std::size_t>(index)];
    putText(screen_, rowOf(index), colOf(index), e, kText, background);
    putText(screen_, rowOf(index), colOf(index) + static_cast<int>(cc::kMark),
            e.substr(cc::kMark, 1), kMark, background);
  }

  void drawEntries() {
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
      drawEntry(i, kBackground);
      if (i < kRowsPerColumn) putText(screen_, rowOf(i), kDividerCol, "|", 8, kBackground);
    }
  }

  void highlight(int row, int col) {
    if (row_ != 0) drawEntry(indexAt(row_, col_), kBackground);
    row_ = row;
    col_ = col;
    drawEntry(indexAt(row, col), kHighlightBackground);
    screen_.locate(row, col);
    machine_.say(pc::trimBlanks(screen_.text(row, col, kEntryWidth)));
  }

  void drawKeyLine() {
    screen_.setColor(kText, kBackground);
    screen_.locate(kKeyRow, 1);
    screen_.print(std::string(pc::Screen::kCols, ' '));
    printCentred(screen_, kKeyRow,
                 {{"<", kText},
                  {std::string("<┘"_cp), kKeyName},
                  {"> Select \xFE <", kText},
                  {"D", kKeyName},
                  {">eselect \xFE <", kText},
                  {"A", kKeyName},
                  {">dd \xFE <", kText},
                  {"R", kKeyName},
                  {">emove \xFE <", kText},
                  {"F1", kKeyName},
                  {"> Done \xFE <", kText},
                  {"Q", kKeyName},
                  {">uit", kText}});
    if (!entries_.empty()) screen_.locate(row_, col_);
  }

  // The highlight moves onto the entry the screen shows there; an empty place refuses.
  void moveBy(int rows, int columns) {
    if (entries_.empty()) return;  // an empty list takes only A, F1 and Q
    int row = row_ + rows;
    int col = columns < 0 ? kLeftCol : columns > 0 ? kRightCol : col_;
    bool off = row < kFirstRow || row > kLastRow || (columns != 0 && col == col_);
    if (off || onlyBlanks(screen_.text(row, col, kEntryWidth))) return machine_.refusalBeep();
    highlight(row, col);
  }

  static bool onlyBlanks(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
  }

  void mark(char selection) {
    int index = indexAt(row_, col_);
    markCarbonCopy(path_, index + 1, selection);
    entries_[static_cast<std::size_t>(index)][cc::kMark] = selection;
    drawEntries();
    highlight(row_, col_);
  }

  void remove() {
    removeCarbonCopy(path_, indexAt(row_, col_) + 1);
    open();
  }

  void add() {
    auto n = static_cast<int>(pc::files::size(path_) / kCarbonCopyRecordLength) + 1;
    if (n == 1) {
      screen_.setWindow(kFirstRow, pc::Screen::kRows);
      screen_.clear();
    }
    clearKeyRow();
    if (n > kMostCarbonCopies) {
      putText(screen_, kKeyRow, kRefusalCol, kTooManyNames, 4, kBackground);
      machine_.say(std::string(kTooManyNames));
      // Read where it stands: the cursor after it, as after any notice.
      screen_.locate(kKeyRow, kRefusalCol + static_cast<int>(kTooManyNames.size()));
      machine_.pause(kRefusalSeconds);
      drawKeyLine();
      return;
    }
    std::string name = askForName();
    if (name.empty()) {
      open();
      return;
    }
    std::string conference = chooseConference(machine_, conferenceList_, ChooserBanner::kLeftAlone);
    writeCarbonCopyRecord(path_, n,
                          carbonCopyRecord(n, name, conference, conferenceName(conference)));
    open();
  }

  void clearKeyRow() {
    putText(screen_, kKeyRow, 1, std::string(pc::Screen::kCols, ' '), kText, kBackground);
  }

  // The name typed into the box: leading blanks dropped, at most 20 characters kept.
  std::string askForName() {
    putText(screen_, kKeyRow, 20, "Name to ADD ", kText, kBackground);
    putText(screen_, kKeyRow, kNameBoxCol, std::string(kNameBoxWidth, ' '), 1,
            kHighlightBackground);
    screen_.locate(kKeyRow, kNameBoxCol);
    std::string typed;
    for (;;) {
      std::string key = machine_.waitKey();
      if (key == std::string(1, pc::kEnter)) break;
      if (key.size() == 1 && (key[0] == pc::kBackspace || key[0] == 127)) {
        if (typed.empty()) continue;
        typed.pop_back();
        putText(screen_, kKeyRow, kNameBoxCol + static_cast<int>(typed.size()), " ", 1,
                kHighlightBackground);
      } else if (isTypedCharacter(key) && static_cast<int>(typed.size()) < kNameBoxWidth) {
        putText(screen_, kKeyRow, kNameBoxCol + static_cast<int>(typed.size()), key, 1,
                kHighlightBackground);
        typed += key;
      }
      screen_.locate(kKeyRow,
                     kNameBoxCol + std::min(static_cast<int>(typed.size()), kNameBoxWidth - 1));
    }
    std::size_t first = typed.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : typed.substr(first, cc::kNameWidth);
  }

  std::string conferenceName(const std::string& conference) const {
    if (!pc::files::exists(conferenceList_)) return kInvalidConference;
    std::vector<ConferenceEntry> list = readConferenceList(conferenceList_);
    const ConferenceEntry* found = findConference(list, pc::numericValue(conference));
    return found ? found->name : kInvalidConference;
  }

  pc::Machine& machine_;
  pc::Screen& screen_;
  const std::string& conferenceList_;
  const std::string& path_;
  std::vector<std::string> entries_;
  int row_ = 0, col_ = kLeftCol;
};

}  // namespace

bool carbonCopyList(pc::Machine& machine, const std::string& conferenceList,
                    const std::string& path) {
  // Its names get copies of the message: a list someone else could have written gets none.
  if (std::optional<std::string> refusal = pc::files::settingsRefusal(path)) {
    showSettingsNotUsed(machine, kTitleRow, path, *refusal);
    return false;
  }
  return CarbonCopyList(machine, conferenceList, path).run();
}

}  // namespace reader
