#include "reader/timbral/index/index_browser.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"
#include "pc/text/numbers.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/widgets/screen_text.h"
#include "reader/shared/widgets/spinning_bar.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/timbral/index/head_list_reader.h"
#include "reader/timbral/index/index_filter.h"
#include "reader/timbral/index/index_screen.h"
#include "reader/timbral/index/page_table.h"

namespace reader {

namespace {

constexpr int kRefusalsBeforeRestart = 5;

// Where the browser goes after a key.
enum class Go {
  kRelist,    // count the matches again, then draw from the current index record
  kDrawPage,  // draw a page from the current index record, without counting
  kNextPage,  // go on drawing after the last record shown: the drawing run continues
  kLeave,
};

// The names the filters compare with are kept in capitals from here on.
IndexFilter filterFor(Reader& reader) {
  ReaderState& s = reader.state;
  s.selection.fromName = pc::upperCp437(s.selection.fromName);
  s.selection.toName = pc::upperCp437(s.selection.toName);
  reader.config.alias = pc::upperCp437(reader.config.alias);
  const qwk::HeadersDat* headers = reader.packet.headers ? &*reader.packet.headers : nullptr;
  return IndexFilter{s.selection.toName,  s.selection.fromName,         reader.config.alias,
                     s.selection.ownMail, s.selection.conferenceChoice, headers};
}

class IndexBrowser {
 public:
  // It changes only its own run and, when "your mail" finds nothing, the name filter.
  IndexBrowser(const Reader& reader, IndexBrowsing& index, Selection& selection, IndexFilter filter)
      : index_(index),
        selection_(selection),
        b_(index.browser),
        machine_(reader.machine),
        screen_(reader.machine.screen()),
        headPath_(workPath(kHeadList)),
        pages_(workPath(kPageFile)),
        filter_(std::move(filter)) {}

  void run();

 private:
  bool countMatches();
  void leaveWithNoMatches();
  void startPage();
  void drawEntries();
  void drawEntry(std::int64_t current, std::string_view record);
  Go browsePage();
  std::optional<Go> placeHighlight(int target, int from);
  std::optional<Go> moveUp();
  std::optional<Go> moveDown();
  Go nextPage(bool discardKeys);
  Go previousPage(bool pageUpKey);
  Go firstPage();
  Go relist();
  Go quit();
  Go select();
  std::int64_t firstRecordWithNumbers(long long number, long long conference);
  void leave(std::int64_t record);

  bool holdsEntry(int row) const {
    return row >= kIndexFirstRow && row - kIndexFirstRow < rowsOnPage_;
  }

  IndexBrowsing& index_;
  Selection& selection_;
  BrowserState& b_;
  pc::Machine& machine_;
  pc::Screen& screen_;
  std::string headPath_;
  PageTable pages_;
  IndexFilter filter_;
  std::optional<HeadListReader> head_;  // open from the column header on

  std::int64_t matches_ = 0;
  int rowsOnPage_ = 0;
  std::int64_t runRows_ = 0;  // rows drawn since the page drawing last started afresh
  int refusals_ = 0;
  bool morePages_ = false;
  bool lastRowAsked_ = false;  // a page change backwards puts the highlight on row 22
  int row_ = kIndexFirstRow;   // the highlighted row
  std::array<std::int64_t, kIndexRowsPerPage> rowRecords_{};
};

void IndexBrowser::run() {
  Go go = Go::kRelist;
  while (go != Go::kLeave) {
    if (go == Go::kRelist) {
      if (!countMatches()) return leaveWithNoMatches();
      showColumnHeader(screen_);
      head_.emplace(headPath_);
      go = Go::kDrawPage;
    }
    if (go == Go::kDrawPage) startPage();
    drawEntries();
    showKeyLegend(screen_);
    morePages_ = !b_.listEnd;
    go = browsePage();
  }
}

// The filter as the count remembers it.
std::string countKey(const IndexFilter& f) {
  return f.toName + '\n' + f.fromName + '\n' + f.alias + '\n' + (f.ownMail ? "Y" : "N") + '\n' +
         f.conferenceChoice;
}

// Reads the whole of head.lst once, with the spinning bar stepping once per record. The
// count for the same filter over the same records is kept from the call before: the bar
// then shows at once where the count would have left it.
bool IndexBrowser::countMatches() {
  machine_.flushKeys();
  showReadMark(screen_);
  matches_ = 0;
  rowsOnPage_ = 0;
  runRows_ = 0;
  rowRecords_.fill(0);
  if (b_.indexPageNumber == 0) b_.indexPageNumber = 1;
  screen_.setColor(kEntryColour, kEntryBackground);
  screen_.setWindow(kIndexFirstRow, kIndexListBottom);
  head_.reset();
  HeadListReader head(headPath_);
  screen_.clear();
  SpinningBar bar(screen_, "LOCATING: ");
  std::string key = countKey(filter_);
  if (b_.countedFilter == key && b_.countedRecords == head.count()) {
    bar.advance(head.count());
    matches_ = b_.countedMatches;
    return matches_ > 0;
  }
  for (std::int64_t n = 1; n <= head.count(); ++n) {
    bar.step();
    if (filter_.matches(head.record(n))) ++matches_;
  }
  b_.countedFilter = key;
  b_.countedRecords = head.count();
  b_.countedMatches = matches_;
  return matches_ > 0;
}

void IndexBrowser::leaveWithNoMatches() {
  showNoMatches(screen_);
  machine_.say("No Matches Found");
  // "Your mail" found nothing: its name filter must not go on narrowing what comes next.
  if (index_.indexBy == IndexBy::kYourMail) {
    selection_.toFilter = false;
    selection_.ownMail = false;
    machine_.say("Your mail filter cleared");
  }
  index_.indexBy = IndexBy::kNone;
  index_.indexMode = false;
  machine_.pause(kNoMatchesSeconds);
  index_.backToIndexChoice = true;
  leave(0);
}

void IndexBrowser::startPage() {
  rowsOnPage_ = 0;
  runRows_ = 0;
  rowRecords_.fill(0);
  morePages_ = false;
  refusals_ = 0;
  screen_.setWindow(kIndexFirstRow, kIndexListBottom);
  screen_.setColor(kEntryColour, kEntryBackground);
  if (b_.currentIndexRecord <= 0) b_.currentIndexRecord = 1;
}

// From the current index record on, until the page is full or the list has ended. The
// page's first record goes into the page table under the page's number.
void IndexBrowser::drawEntries() {
  const std::int64_t last = head_->count();
  long long& current = b_.currentIndexRecord;
  for (; current <= last; ++current) {
    if (current == 1) {
      b_.listEnd = false;
      b_.firstPageRecorded = false;
      b_.indexPageNumber = 1;
    }
    std::string_view record = head_->record(current);
    if (!filter_.matches(record)) continue;
    drawEntry(current, record);
    if (runRows_ >= matches_ || current == last) {
      b_.listEnd = true;
      b_.lastShownRecord = current;
      return;
    }
    if (rowsOnPage_ == kIndexRowsPerPage) {
      morePages_ = true;
      b_.lastShownRecord = current;
      return;
    }
  }
}

// On the row the cursor is on; the cursor moves to the next.
void IndexBrowser::drawEntry(std::int64_t current, std::string_view record) {
  if (!b_.firstPageRecorded) screen_.clear();
  int row = screen_.row();
  screen_.locate(row, 1);
  screen_.print(std::string(pc::Screen::kCols, ' '));
  screen_.locate(row, 1);
  if (row == kIndexFirstRow) pages_.store(b_.indexPageNumber, current);
  screen_.printLine(entryText(record));
  rowRecords_[static_cast<std::size_t>(rowsOnPage_)] = current;
  if (!b_.firstPageRecorded) {
    b_.firstMatchRecord = current;
    b_.firstPageRecorded = true;
  }
  ++runRows_;
  ++rowsOnPage_;
}

Go IndexBrowser::browsePage() {
  int start = lastRowAsked_ && rowsOnPage_ == kIndexRowsPerPage ? kIndexLastRow : kIndexFirstRow;
  lastRowAsked_ = false;
  if (std::optional<Go> go = placeHighlight(start, start)) return *go;
  for (;;) {
    std::string key = pc::upperKeyText(machine_.waitKey());
    std::optional<Go> go;
    if (pc::leaves(pc::upperKey(key), 'Q')) return quit();
    if (pc::isSpecial(key, pc::scan::kPgDn) && morePages_) return nextPage(true);
    if (pc::isSpecial(key, pc::scan::kDown) && morePages_ && row_ == kIndexLastRow)
      return nextPage(false);
    if (pc::isSpecial(key, pc::scan::kUp))
      go = moveUp();
    else if (key == " ")
      return relist();
    else if (pc::isSpecial(key, pc::scan::kPgDn) && b_.listEnd)
      return firstPage();
    else if (key == std::string(1, pc::kEnter))
      return select();
    else if (pc::isSpecial(key, pc::scan::kDown))
      go = moveDown();
    else if (pc::isSpecial(key, pc::scan::kPgUp))
      return previousPage(true);
    if (go) return *go;
  }
}

// An empty first row means the page is empty: the list starts again. Any other empty
// row is refused, and five refusals start the list again from head.lst's first record.
std::optional<Go> IndexBrowser::placeHighlight(int target, int from) {
  if (!holdsEntry(target)) {
    if (target == kIndexFirstRow) return relist();
    machine_.refusalBeep();
    recolour(screen_, from, 1, pc::Screen::kCols, kHighlightColour, kHighlightBackground);
    row_ = from;
    if (++refusals_ < kRefusalsBeforeRestart) return std::nullopt;
    refusals_ = 0;
    b_.currentIndexRecord = 1;
    return Go::kDrawPage;
  }
  recolour(screen_, target, 1, pc::Screen::kCols, kHighlightColour, kHighlightBackground);
  row_ = target;
  // The cursor on the entry, for the user's own screen reader; ours says the entry.
  screen_.locate(target, 1);
  machine_.say(pc::trimBlanks(screen_.rowText(target)));
  return std::nullopt;
}

std::optional<Go> IndexBrowser::moveUp() {
  if (row_ == kIndexFirstRow) return b_.indexPageNumber == 1 ? firstPage() : previousPage(false);
  machine_.flushKeys();
  recolour(screen_, row_, 1, pc::Screen::kCols, kEntryColour, kEntryBackground);
  return placeHighlight(row_ - 1, row_);
}

// On row 22 (the last row of a page that ends the list) Down does nothing.
std::optional<Go> IndexBrowser::moveDown() {
  if (row_ == kIndexLastRow) return std::nullopt;
  machine_.flushKeys();
  recolour(screen_, row_, 1, pc::Screen::kCols, kEntryColour, kEntryBackground);
  return placeHighlight(row_ + 1, row_);
}

Go IndexBrowser::nextPage(bool discardKeys) {
  morePages_ = false;
  rowsOnPage_ = 0;
  rowRecords_.fill(0);
  screen_.clear();
  ++b_.indexPageNumber;
  if (discardKeys) machine_.flushKeys();
  ++b_.currentIndexRecord;
  return Go::kNextPage;
}

// The page before, from the page table. A page never stored starts at record 1, which
// makes it page 1.
Go IndexBrowser::previousPage(bool pageUpKey) {
  if (pageUpKey &&
      (b_.lastShownRecord - b_.firstMatchRecord <= kIndexRowsPerPage || b_.indexPageNumber == 1))
    return firstPage();
  morePages_ = false;
  rowsOnPage_ = 0;
  screen_.clear();
  --b_.indexPageNumber;
  if (b_.indexPageNumber <= 1) {
    b_.indexPageNumber = 1;
    b_.currentIndexRecord = b_.firstMatchRecord;
  } else {
    b_.currentIndexRecord = pages_.firstRecordOf(b_.indexPageNumber);
  }
  b_.listEnd = false;
  lastRowAsked_ = true;
  if (pageUpKey) machine_.flushKeys();
  return Go::kDrawPage;
}

Go IndexBrowser::firstPage() {
  b_.listEnd = false;
  b_.indexPageNumber = 1;
  b_.currentIndexRecord = b_.firstMatchRecord;
  return Go::kDrawPage;
}

Go IndexBrowser::relist() {
  b_.currentIndexRecord = b_.firstMatchRecord;
  b_.listEnd = false;
  b_.indexPageNumber = 1;
  return Go::kRelist;
}

Go IndexBrowser::quit() {
  index_.leaveIndex = true;
  index_.indexMode = false;
  index_.indexBy = IndexBy::kNone;
  b_.indexPageNumber = 1;
  leave(0);
  return Go::kLeave;
}

// The message is found again by the numbers its row shows: the first head.lst record
// with that message number and conference number is the one read.
Go IndexBrowser::select() {
  std::string shown = screen_.rowText(row_);
  long long number = pc::numericValue(std::string_view(shown).substr(0, 8));
  long long conference = pc::numericValue(std::string_view(shown).substr(7, 6));
  std::int64_t chosen = firstRecordWithNumbers(number, conference);
  // Numbers the row cannot give back (a field of digits run together with the next)
  // still pick the record the row was drawn from.
  if (chosen == 0) chosen = rowRecords_[static_cast<std::size_t>(row_ - kIndexFirstRow)];
  pc::files::RecordFile file(headPath_, head::kRecordLength);
  std::string record = file.get(chosen);
  index_.indexStartBlock =
      pc::numericValue(std::string_view(record).substr(head::kBlock, head::kBlockWidth));
  record[head::kReadMark] = head::kRead;
  file.put(chosen, record);
  index_.skipStatusBox = true;
  leave(chosen);
  return Go::kLeave;
}

std::int64_t IndexBrowser::firstRecordWithNumbers(long long number, long long conference) {
  head_.reset();
  HeadListReader head(headPath_);
  for (std::int64_t n = 1; n <= head.count(); ++n) {
    std::string_view record = head.record(n);
    if (pc::numericValue(record.substr(head::kNumber, head::kNumberWidth)) == number &&
        pc::numericValue(record.substr(head::kConference, head::kConferenceWidth)) == conference)
      return n;
  }
  return 0;
}

void IndexBrowser::leave(std::int64_t record) {
  b_.currentIndexRecord = record;
  head_.reset();
}

}  // namespace

void browseMessageIndex(Reader& reader) {
  BrowserState& b = reader.state.index.browser;
  if (b.indexPageNumber > 0) ++b.indexPageNumber;
  IndexFilter filter = filterFor(reader);
  IndexBrowser browser(reader, reader.state.index, reader.state.selection, std::move(filter));
  browser.run();
}

void connectIndexBrowser(ScreenLinks& links) {
  links.indexBrowser = browseMessageIndex;
}

}  // namespace reader
