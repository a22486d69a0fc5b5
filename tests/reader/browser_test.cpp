// The message index browser: which records it lists, its pages and their table, the
// highlight and its refusals, choosing a message, and leaving.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "qwk/control.h"
#include "qwk/headers_dat.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/widgets/spinning_bar.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/timbral/index/head_list_reader.h"
#include "reader/timbral/index/index_browser.h"
#include "reader/timbral/index/index_filter.h"
#include "reader/timbral/index/page_table.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/run/dispatcher.h"
#include "support/headless.h"
#include "support/packets.h"
#include "support/watched.h"

namespace {

using testing_support::Shot;

constexpr int kFirstRow = 13, kLastRow = 22;

struct Message {
  std::string number;
  int conference = 1;
  std::string to = "ALL";
  std::string from = "SYSOP";
  std::string subject = "Test message";
};

std::string description(const std::vector<Message>& messages) {
  std::string text =
      "user: PAT RIVERS\nconference 1 Main Board\nconference 2 Programming\n"
      "conference 3 Ham Radio\n";
  for (const Message& m : messages)
    text += "message\nnumber: " + m.number + "\nconference: " + std::to_string(m.conference) +
            "\nto: " + m.to + "\nfrom: " + m.from + "\nsubject: " + m.subject +
            "\ntext: A line of text\n";
  return text;
}

// Messages numbered 1 to n; `shape` may change each one.
std::vector<Message> numbered(int n, const std::function<void(int, Message&)>& shape = {}) {
  std::vector<Message> messages;
  for (int i = 1; i <= n; ++i) {
    Message m{std::to_string(i)};
    if (shape) shape(i, m);
    messages.push_back(m);
  }
  return messages;
}

std::vector<int> range(int first, int last, int step = 1) {
  std::vector<int> numbers;
  for (int i = first; i <= last; i += step) numbers.push_back(i);
  return numbers;
}

// The message numbers a screen lists, top to bottom.
std::vector<int> listed(const Shot& shot) {
  std::vector<int> numbers;
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    std::string number = shot.text(row, 1, 7);
    if (number.find_first_not_of(' ') == std::string::npos) break;
    numbers.push_back(std::stoi(number));
  }
  return numbers;
}

// The row in the highlight's colours, or 0.
int highlighted(const Shot& shot) {
  for (int row = kFirstRow; row <= kLastRow; ++row)
    if (shot.foreground(row, 1) == 0 && shot.background(row, 1) == 3) return row;
  return 0;
}

Shot now(pc::Screen& screen) {
  Shot shot;
  shot.cells = screen.cells();
  return shot;
}

// A packet's head.lst as the index build writes it, and the reader in index mode.
struct Browsing {
  testing_support::TempFolder folder;
  testing_support::WatchedMachine wm;
  reader::Reader r{wm.machine(), "/S"};

  explicit Browsing(const std::vector<Message>& messages) {
    testing_support::writePacketFiles(description(messages), "ZORAVEL$");
    qwk::ConferenceList list = qwk::readConferences("ZORAVEL$/CONTROL.DAT");
    reader::writeConferenceList("ZORAVEL$/conf.lst", list.conferences);
    r.packet.totalMessages = reader::writeIndexFiles(wm.screen(), "ZORAVEL$", false);
    r.packet.userName = list.userName;
    r.config.alias = "Sparky";
    r.state.index.indexMode = true;
    reader::connectIndexBrowser(r.screens);
    keys().patience = 30;
  }

  pc::ScriptedKeys& keys() { return wm.script; }
  reader::BrowserState& browser() { return r.state.index.browser; }
  // Keys come a moment apart, as typed, so none is taken for one typed ahead.
  void press(int scanCode, int times = 1) {
    for (int i = 0; i < times; ++i) press(pc::specialKey(scanCode));
  }
  void press(const std::string& key) {
    keys().wait(0.1);
    keys().key(key);
  }

  // One call of the browser; it must return before its keys run out.
  void call() {
    try {
      reader::browseMessageIndex(r);
    } catch (const pc::KeyScriptExhausted&) {
      ADD_FAILURE() << "the browser was still waiting for keys";
    }
  }

  // The reading loop from the main menu, until the keys have run out.
  void runLoop() {
    r.state.index.indexMode = false;
    r.packet.fileName = "TEST.QWK";
    r.packet.baseName = "TEST";
    r.packet.headerMode = reader::kSilentHeaders;
    try {
      reader::runMainLoop(r, r.packet);
    } catch (const pc::KeyScriptExhausted&) {
    }
  }

  std::string headRecord(int n) const {
    return folder.read("ZORAVEL$/head.lst").substr(static_cast<std::size_t>(n - 1) * 108, 108);
  }
  std::string pageRecord(int n) const {
    return folder.read("ZORAVEL$/pages.dat").substr(static_cast<std::size_t>(n - 1) * 6, 6);
  }
};

TEST(IndexBrowser, WithoutFiltersListsEveryRecordInOrderTenToAPage) {
  Browsing b(numbered(25));
  b.press(pc::scan::kPgDn, 3);
  b.press("Q");
  b.call();

  const Shot& first = b.wm.atKey(0);
  EXPECT_EQ(listed(first), range(1, 10));
  EXPECT_EQ(highlighted(first), kFirstRow);
  EXPECT_EQ(listed(b.wm.atKey(1)), range(11, 20));
  EXPECT_EQ(listed(b.wm.atKey(2)), range(21, 25));
  EXPECT_EQ(listed(b.wm.atKey(3)), range(1, 10)) << "PgDn on the last page shows page 1";
  EXPECT_EQ(b.wm.refusalBeeps(), 0);

  // The furniture: the read mark over the banner, the column header, the legend.
  EXPECT_EQ(first.text(11, 72, 8), "<*> READ");
  EXPECT_EQ(first.foreground(11, 72), 15);
  EXPECT_EQ(first.background(11, 79), 1);
  EXPECT_EQ(first.row(12), "NUM     CNF   TO                   FROM                   SUBJECT");
  EXPECT_EQ(first.foreground(12, 1), 14);
  EXPECT_EQ(first.background(12, 80), 4);
  EXPECT_EQ(first.text(23, 2, 78),
            "<SPACE BAR> Relist ■ <ARROWS/PG KEYS> Move ■ <ENTER> Select Msg ■ <Q>uit Index");
  EXPECT_EQ(first.text(23, 1, 1), " ");
  EXPECT_EQ(first.foreground(23, 2), 0);
  EXPECT_EQ(first.foreground(23, 3), 4);  // "SPACE BAR"
  EXPECT_EQ(first.background(23, 40), 7);
  EXPECT_EQ(first.foreground(14, 1), 8);
  EXPECT_EQ(first.background(14, 80), 7);
}

TEST(IndexBrowser, AnEntryShowsItsFieldsAsStoredInTheirColumns) {
  Browsing b({{"4711", 3, "ABCDEFGHIJKLMNOPQRSTUVWXY", "abcdefghijklmnopqrstuvwxy",
               "Subject text longer than nineteen"}});
  std::string record = b.headRecord(1);
  record[0] = '*';  // read in an earlier run
  pc::files::RecordFile("ZORAVEL$/head.lst", 108).put(1, record);
  b.press("Q");
  b.call();

  const Shot& shot = b.wm.atKey(0);
  EXPECT_EQ(shot.text(13, 1, 7), "4711   ");
  EXPECT_EQ(shot.text(13, 8, 6), " 3    ") << "the digits stand under CNF";
  EXPECT_EQ(shot.text(13, 14, 1), "*");
  EXPECT_EQ(shot.text(13, 15, 21), "ABCDEFGHIJKLMNOPQRSTU");
  EXPECT_EQ(shot.text(13, 36, 21), "abcdefghijklmnopqrstu");
  EXPECT_EQ(shot.text(13, 57, 2), "  ");
  EXPECT_EQ(shot.text(13, 59, 22), "Subject text longer   ");
}

// A message its section marks UTF-8 is listed with its names and subject decoded, not
// as the bytes of its header block.
TEST(IndexBrowser, AUtf8MessageIsListedDecoded) {
  qwk::HeadersDat headers = qwk::HeadersDat::parse(
      "[80]\nUtf8 = true\nSender: Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m\nSubject: Caf\xC3\xA9s\n");
  qwk::Header h;
  h.from = qwk::fitField("Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", qwk::kNameWidth);
  h.to = qwk::fitField("Jos\xC3\xA9", qwk::kNameWidth);
  reader::HeadRecord r = reader::headRecordFor(2, h, headers.forBlock(2));
  EXPECT_EQ(r.from, qwk::fitField("Zo\x89 \x8Fngstr\x94m", qwk::kNameWidth));
  EXPECT_EQ(r.to, qwk::fitField("Jos\x82", qwk::kNameWidth)) << "the block's field, decoded";
  EXPECT_EQ(r.subject, qwk::fitField("Caf\x82s", qwk::kSubjectWidth));
  EXPECT_EQ(reader::headRecordFor(2, h, nullptr).from, h.from) << "CP437 as it stands";
}

TEST(IndexFilter, MatchesWholeNamesAndConferenceNumbers) {
  auto record = [](const std::string& to, const std::string& from, const std::string& conf) {
    reader::HeadRecord r{' ', " 2", conf, "1", to, from, "Subject"};
    return reader::encodeHeadRecord(r);
  };
  auto filter = [](std::string to, std::string from = "", std::string alias = "",
                   bool ownMail = false, std::string conference = "") {
    return reader::IndexFilter{to, from, alias, ownMail, conference};
  };
  struct Case {
    const char* what;
    reader::IndexFilter filter;
    std::string record;
    bool matches;
  };
  const Case cases[] = {
      {"no filter", filter(""), record("ANN", "BOB", " 1"), true},
      {"addressee in any case", filter("PAT RIVERS"), record("Pat Rivers", "BOB", " 1"), true},
      {"no partial names", filter("PAT"), record("PAT RIVERS", "BOB", " 1"), false},
      {"a name with a trailing blank", filter("PAT "), record("PAT", "BOB", " 1"), false},
      {"alias with own mail", filter("PAT RIVERS", "", "SPARKY", true),
       record("sparky", "BOB", " 1"), true},
      {"alias without own mail", filter("PAT RIVERS", "", "SPARKY", false),
       record("SPARKY", "BOB", " 1"), false},
      {"writer", filter("", "BOB"), record("ANN", "Bob", " 1"), true},
      {"other writer", filter("", "BOB"), record("ANN", "BOBBY", " 1"), false},
      {"conference by value", filter("", "", "", false, "01"), record("ANN", "BOB", " 1"), true},
      {"other conference", filter("", "", "", false, "2"), record("ANN", "BOB", " 1"), false},
      {"blank conference and 0", filter("", "", "", false, "0"), record("ANN", "BOB", "      "),
       false},
      {"blank conference and 5", filter("", "", "", false, "5"), record("ANN", "BOB", "      "),
       false},
      {"every filter must hold", filter("ANN", "BOB", "", false, "2"), record("ANN", "BOB", " 1"),
       false},
      {"all filters hold", filter("ANN", "BOB", "", false, "1"), record("ANN", "BOB", " 1"), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.filter.matches(c.record), c.matches) << c.what;
}

TEST(IndexFilter, MatchesTheWholeNamesOfHeadersDat) {
  // Block 2 is the first message's header: its section is the one at offset 0x80.
  qwk::HeadersDat headers = qwk::HeadersDat::parse(
      "[80]\nTo: Somebody With A Very Long Name\nSender: Jos\xC3\xA9 Mu\xC3\xB1oz\nUtf8 = true\n");
  std::string record = reader::encodeHeadRecord(
      {' ', " 2", " 1", "1", "Somebody With A Very Long", "Jos\xC3\xA9 Mu\xC3\xB1oz", "S"});
  auto matches = [&](std::string to, std::string from, std::string alias = "",
                     bool ownMail = false) {
    return reader::IndexFilter{to, from, alias, ownMail, "", &headers}.matches(record);
  };
  EXPECT_TRUE(matches("SOMEBODY WITH A VERY LONG NAME", ""));
  EXPECT_TRUE(matches("SOMEBODY WITH A VERY LONG", "")) << "the field as shown in the index";
  EXPECT_FALSE(matches("SOMEBODY WITH A VERY LONG NAME INDEED", ""));
  EXPECT_TRUE(matches("PAT", "", "SOMEBODY WITH A VERY LONG NAME", true));
  EXPECT_TRUE(matches("", "JOS\x90 MU\xA5OZ")) << "a UTF-8 name as decoded, in capitals";
  reader::IndexFilter withoutHeaders{"SOMEBODY WITH A VERY LONG NAME", "", "", false, ""};
  EXPECT_FALSE(withoutHeaders.matches(record)) << "without HEADERS.DAT only the field";
}

TEST(IndexBrowser, OwnMailListsTheAliasToo) {
  for (bool ownMail : {true, false}) {
    Browsing b(numbered(4, [](int i, Message& m) {
      m.to = i == 1 ? "PAT RIVERS" : i == 3 ? "sparky" : "SOMEONE";
    }));
    b.r.state.selection.toName = "pat rivers";
    b.r.state.selection.ownMail = ownMail;
    b.press("Q");
    b.call();
    std::vector<int> expected = ownMail ? std::vector<int>{1, 3} : std::vector<int>{1};
    EXPECT_EQ(listed(b.wm.atKey(0)), expected);
    EXPECT_EQ(b.r.state.selection.toName, "PAT RIVERS") << "upper-cased in place";
    EXPECT_EQ(b.r.config.alias, "SPARKY");
  }
}

TEST(IndexBrowser, ExactlyTenMatchesEndTheListAndPageDownDrawsItAgain) {
  Browsing b(numbered(12, [](int i, Message& m) { m.from = i == 1 || i == 12 ? "ANN" : "KEN"; }));
  b.r.state.selection.fromName = "KEN";
  b.press(pc::scan::kDown, 2);
  b.press(pc::scan::kPgDn);
  b.press("Q");
  b.call();

  EXPECT_EQ(listed(b.wm.atKey(2)), range(2, 11));
  EXPECT_EQ(highlighted(b.wm.atKey(2)), 15);
  EXPECT_EQ(listed(b.wm.atKey(3)), range(2, 11));
  EXPECT_EQ(highlighted(b.wm.atKey(3)), kFirstRow) << "page 1 drawn again";
  EXPECT_TRUE(b.browser().listEnd);
  EXPECT_EQ(b.browser().firstMatchRecord, 2);
  EXPECT_EQ(b.pageRecord(1), " 2    ");
}

TEST(IndexBrowser, TwoPagesForwardAndTwoBackShowTheSamePagesThroughThePageTable) {
  // Every other record matches, so record numbers and places in the list differ.
  Browsing b(numbered(60, [](int i, Message& m) { m.from = i % 2 ? "KEN" : "ANN"; }));
  b.r.state.selection.fromName = "ken";
  b.press(pc::scan::kPgDn, 2);
  b.press(pc::scan::kPgUp, 2);
  b.press("Q");
  b.call();

  EXPECT_EQ(listed(b.wm.atKey(0)), range(1, 19, 2));
  EXPECT_EQ(listed(b.wm.atKey(1)), range(21, 39, 2));
  EXPECT_EQ(listed(b.wm.atKey(2)), range(41, 59, 2));
  EXPECT_EQ(listed(b.wm.atKey(3)), range(21, 39, 2));
  EXPECT_EQ(highlighted(b.wm.atKey(3)), kLastRow) << "back a page lands on its last row";
  EXPECT_EQ(listed(b.wm.atKey(4)), range(1, 19, 2));
  EXPECT_EQ(highlighted(b.wm.atKey(4)), kLastRow);
  EXPECT_EQ(b.folder.read("ZORAVEL$/pages.dat"),
            " 1    "
            " 21   "
            " 41   ");
}

TEST(IndexBrowser, ArrowsCrossPagesAtTheirEdgesAndStopAtTheEndOfTheList) {
  Browsing b(numbered(20));
  b.press(pc::scan::kDown, 9);  // to row 22
  b.press(pc::scan::kDown);     // page 2
  b.press(pc::scan::kUp);       // back to page 1, row 22
  b.press(pc::scan::kDown);     // page 2 again
  b.press(pc::scan::kDown, 9);  // to row 22 of the last page
  b.press(pc::scan::kDown);     // nothing below: ignored
  b.press("Q");
  b.call();

  EXPECT_EQ(highlighted(b.wm.atKey(9)), kLastRow);
  EXPECT_EQ(listed(b.wm.atKey(10)), range(11, 20));
  EXPECT_EQ(highlighted(b.wm.atKey(10)), kFirstRow);
  EXPECT_EQ(listed(b.wm.atKey(11)), range(1, 10));
  EXPECT_EQ(highlighted(b.wm.atKey(11)), kLastRow);
  EXPECT_EQ(listed(b.wm.atKey(12)), range(11, 20));
  EXPECT_EQ(highlighted(b.wm.atKey(22)), kLastRow);
  EXPECT_EQ(listed(b.wm.atKey(22)), range(11, 20));
  EXPECT_EQ(b.wm.refusalBeeps(), 0);
  Shot last = now(b.wm.screen());
  EXPECT_EQ(highlighted(last), kLastRow);
  EXPECT_EQ(last.foreground(21, 1), 8) << "the row left is plain again";
}

TEST(IndexBrowser, TheFifthRefusedMoveStartsTheListAgainFromTheFirstRecord) {
  Browsing b(numbered(13));
  b.press(pc::scan::kPgDn);     // page 2: three entries
  b.press(pc::scan::kDown, 2);  // row 15
  b.press(pc::scan::kDown, 5);  // onto the empty row 16, refused
  b.press("Q");
  b.call();

  const Shot& beforeFifth = b.wm.atKey(7);
  EXPECT_EQ(listed(beforeFifth), range(11, 13));
  EXPECT_EQ(highlighted(beforeFifth), 15) << "a refused move puts the highlight back";
  EXPECT_EQ(beforeFifth.tonesSoFar, 4u * 3);
  const Shot& after = b.wm.atKey(8);
  EXPECT_EQ(listed(after), range(1, 10));
  EXPECT_EQ(highlighted(after), kFirstRow);
  EXPECT_EQ(b.wm.refusalBeeps(), 5);
  EXPECT_EQ(b.wm.tones.played.size(), 5u * 3);
}

TEST(IndexBrowser, SpaceCountsAgainAndShowsPageOne) {
  Browsing b(numbered(25));
  b.press(pc::scan::kPgDn);
  b.press(" ");
  b.press("q");
  b.call();
  EXPECT_EQ(listed(b.wm.atKey(1)), range(11, 20));
  EXPECT_EQ(listed(b.wm.atKey(2)), range(1, 10));
  EXPECT_EQ(b.browser().indexPageNumber, 1);
}

TEST(IndexBrowser, EscLeavesAsQDoes) {
  Browsing b(numbered(5));
  b.press("\x1b");
  b.call();
  EXPECT_EQ(b.wm.keysTaken(), 1u);
}

TEST(IndexBrowser, AfterAReadMessageTheListStartsThereAndRunsOnToAnEmptyPage) {
  // As the browser stands when the reader comes back from record 5: the list starts at
  // it, and only the end of head.lst ends the list, so the next page is empty.
  Browsing b(numbered(15, [](int i, Message& m) { m.to = i <= 12 ? "KEN" : "ANN"; }));
  b.r.state.selection.toName = "KEN";
  reader::BrowserState& s = b.browser();
  s.currentIndexRecord = 5;
  s.firstMatchRecord = 1;
  s.firstPageRecorded = true;
  s.indexPageNumber = 1;
  b.press(pc::scan::kPgDn);
  b.press("Q");
  b.call();

  EXPECT_EQ(listed(b.wm.atKey(0)), range(5, 12));
  EXPECT_EQ(b.pageRecord(2), " 5    ") << "a new page after the one left";
  EXPECT_EQ(listed(b.wm.atKey(1)), range(1, 10)) << "the empty page relists";
}

// A call after a message was read keeps the count of the call before when the filter is
// the same: its screens are those of a count made afresh, spinning bar included; another
// filter counts again.
TEST(IndexBrowser, ACountKeptFromTheCallBeforeShowsWhatCountingAgainShows) {
  auto comeBackAfterReading = [](reader::BrowserState& s) {
    s.currentIndexRecord = 5;
    s.firstMatchRecord = 1;
    s.firstPageRecorded = true;
    s.indexPageNumber = 1;
  };
  std::vector<Shot> screens;
  for (bool forget : {false, true}) {
    Browsing b(numbered(15, [](int i, Message& m) { m.to = i <= 12 ? "KEN" : "ANN"; }));
    b.r.state.selection.toName = "KEN";
    b.press("Q");
    b.call();
    EXPECT_EQ(b.browser().countedMatches, 12);
    comeBackAfterReading(b.browser());
    if (forget) b.browser().countedRecords = -1;
    b.press(pc::scan::kPgDn);
    b.press("Q");
    b.call();
    EXPECT_EQ(listed(b.wm.atKey(1)), range(5, 12));
    EXPECT_EQ(listed(b.wm.atKey(2)), range(1, 10)) << "the empty page relists";
    screens.push_back(b.wm.atKey(1));

    b.r.state.selection.toName = "ANN";
    comeBackAfterReading(b.browser());
    b.press("Q");
    b.call();
    EXPECT_EQ(listed(b.wm.atKey(3)), range(13, 15)) << "another filter, counted again";
    EXPECT_EQ(b.browser().countedMatches, 3);
  }
  for (int row = 1; row <= pc::Screen::kRows; ++row) {
    EXPECT_EQ(screens[0].text(row, 1, pc::Screen::kCols),
              screens[1].text(row, 1, pc::Screen::kCols))
        << "row " << row;
    for (int col = 1; col <= pc::Screen::kCols; ++col)
      ASSERT_TRUE(screens[0].foreground(row, col) == screens[1].foreground(row, col) &&
                  screens[0].background(row, col) == screens[1].background(row, col))
          << "row " << row << " col " << col;
  }
}

TEST(SpinningBar, AdvancingLeavesTheBarAsThatManyStepsDo) {
  for (long long steps : {0, 1, 2, 3, 4, 5, 9, 100002}) {
    pc::Screen stepped, advanced;
    reader::SpinningBar a(stepped, "LOCATING: ");
    reader::SpinningBar b(advanced, "LOCATING: ");
    a.step();
    b.step();  // a bar already turning goes on from where it stands
    for (long long i = 0; i < steps; ++i) a.step();
    b.advance(steps);
    int col = reader::kSpinnerColumn + 10;
    EXPECT_EQ(advanced.text(reader::kSpinnerRow, col, 1), stepped.text(reader::kSpinnerRow, col, 1))
        << steps;
    EXPECT_EQ(advanced.foregroundAt(reader::kSpinnerRow, col),
              stepped.foregroundAt(reader::kSpinnerRow, col));
  }
}

TEST(IndexBrowser, EnterChoosesTheFirstRecordWithTheRowsNumbers) {
  // Records 2 and 4 are both message 7 of conference 1; record 3 is 7 of conference 2.
  std::vector<Message> messages = {{"1"}, {"7"}, {"7", 2}, {"7"}, {"8"}};
  struct Case {
    int downs;
    int chosen;
  };
  for (Case c : {Case{2, 3}, Case{3, 2}, Case{4, 5}}) {
    Browsing b(messages);
    b.press(pc::scan::kDown, c.downs);
    b.press("\r");
    b.call();

    reader::ReaderState& s = b.r.state;
    std::string chosen = b.headRecord(c.chosen);
    EXPECT_EQ(s.index.indexStartBlock, std::stoll(chosen.substr(1, 7))) << c.downs;
    EXPECT_EQ(chosen[0], '*');
    for (int n = 1; n <= 5; ++n)
      if (n != c.chosen) {
        EXPECT_EQ(b.headRecord(n)[0], ' ') << n;
      }
    EXPECT_EQ(s.index.browser.currentIndexRecord, c.chosen);
    EXPECT_TRUE(s.index.skipStatusBox);
    EXPECT_TRUE(s.index.indexMode);
    EXPECT_FALSE(s.index.leaveIndex);
    EXPECT_FALSE(s.index.backToIndexChoice);
  }
}

TEST(IndexBrowser, QLeavesTheIndex) {
  Browsing b(numbered(25));
  b.r.state.index.indexBy = reader::IndexBy::kYourMail;
  b.press(pc::scan::kPgDn);
  b.press("q");
  b.call();
  const reader::ReaderState& s = b.r.state;
  EXPECT_TRUE(s.index.leaveIndex);
  EXPECT_FALSE(s.index.indexMode);
  EXPECT_EQ(s.index.indexBy, reader::IndexBy::kNone);
  EXPECT_EQ(s.index.browser.indexPageNumber, 1);
  EXPECT_EQ(s.index.browser.currentIndexRecord, 0);
  EXPECT_FALSE(s.index.skipStatusBox);
}

TEST(IndexBrowser, NothingToListSaysSoForTwoSecondsAndAsksForTheIndexAgain) {
  struct Case {
    const char* what;
    std::vector<Message> messages;
  };
  for (const Case& c : {Case{"no match", numbered(3)}, Case{"no head.lst", {}}}) {
    Browsing b(c.messages);
    if (c.messages.empty()) pc::files::removeFile("ZORAVEL$/head.lst");
    b.r.state.selection.toName = "NOBODY";
    b.r.state.index.indexBy = reader::IndexBy::kToName;
    double before = b.wm.clock.secondsSinceMidnight();
    b.call();

    Shot shot = now(b.wm.screen());
    EXPECT_EQ(shot.text(17, 32, 16), "No Matches Found") << c.what;
    EXPECT_EQ(shot.foreground(17, 32), 4);
    EXPECT_EQ(shot.row(13), "");
    EXPECT_GE(b.wm.clock.secondsSinceMidnight() - before, reader::kNoMatchesSeconds);
    const reader::ReaderState& s = b.r.state;
    EXPECT_TRUE(s.index.backToIndexChoice);
    EXPECT_FALSE(s.index.indexMode);
    EXPECT_EQ(s.index.indexBy, reader::IndexBy::kNone);
    EXPECT_EQ(s.index.browser.currentIndexRecord, 0);
    EXPECT_TRUE(pc::files::exists("ZORAVEL$/head.lst"));
  }
}

TEST(IndexBrowser, AMessageChosenIsReadAndTheListComesBackStartingWithIt) {
  Browsing b(numbered(15, [](int i, Message& m) {
    m.to = i % 3 == 0 ? "SOMEONE" : i % 3 == 1 ? "PAT RIVERS" : "Sparky";
    m.subject = "Subject " + std::to_string(i);
  }));
  b.press("i");
  b.press("y");
  b.press("\r");  // the alias kept
  b.press(pc::scan::kDown, 2);
  b.press("\r");  // message 4
  b.press("\r");  // on at the end of the message: back to the index
  b.press("q");
  b.runLoop();

  ASSERT_EQ(b.wm.keysTaken(), 8u);
  EXPECT_EQ(listed(b.wm.atKey(3)), std::vector<int>({1, 2, 4, 5, 7, 8, 10, 11, 13, 14}));
  EXPECT_NE(b.wm.atKey(6).row(3).find("Message #: 4"), std::string::npos);
  const Shot& back = b.wm.atKey(7);
  EXPECT_EQ(listed(back), std::vector<int>({4, 5, 7, 8, 10, 11, 13, 14}));
  EXPECT_EQ(back.text(13, 14, 1), "*");
  EXPECT_EQ(highlighted(back), kFirstRow);
  EXPECT_EQ(b.headRecord(4)[0], '*');

  EXPECT_TRUE(now(b.wm.screen()).shows("MAIN MENU"));
  const reader::ReaderState& s = b.r.state;
  EXPECT_FALSE(s.index.indexMode);
  EXPECT_EQ(s.index.browser.indexPageNumber, 1);
  EXPECT_EQ(s.index.browser.currentIndexRecord, 0);
}

// "Your mail" that finds nothing leaves no name filter behind, or the next choice would
// look for the user's name again without saying so.
TEST(IndexBrowser, YourMailWithNoMatchesClearsItsNameFilter) {
  for (reader::IndexBy by : {reader::IndexBy::kYourMail, reader::IndexBy::kToName}) {
    bool yours = by == reader::IndexBy::kYourMail;
    SCOPED_TRACE(yours ? "your mail" : "to name");
    Browsing b(numbered(3));
    b.r.state.selection.toName = "NOBODY";
    b.r.state.selection.toFilter = true;
    b.r.state.selection.ownMail = yours;
    b.r.state.index.indexBy = by;
    b.call();
    EXPECT_EQ(b.r.state.selection.toFilter, !yours);
    EXPECT_FALSE(b.r.state.selection.ownMail && yours);
  }
}

TEST(IndexBrowser, NoMatchesLeadBackToIndexByWithTheReadMarkCovered) {
  Browsing b(numbered(3));
  b.press("i");
  b.press("t");
  for (char c : std::string("NOBODY\r\r\r")) b.press(std::string(1, c));  // TO, FROM, all
  b.keys().wait(reader::kNoMatchesSeconds);
  b.press("m");
  b.runLoop();

  EXPECT_NE(b.wm.firstShowing("No Matches Found"), nullptr);

  const Shot& indexBy = b.wm.atKey(b.wm.keysTaken() - 1);
  EXPECT_TRUE(indexBy.shows("Index by:"));
  EXPECT_EQ(indexBy.text(11, 72, 8), "████████");
  EXPECT_EQ(indexBy.foreground(11, 72), 1);
  EXPECT_TRUE(now(b.wm.screen()).shows("MAIN MENU"));
}

TEST(PageTable, KeepsEachPagesFirstRecordInSixBytes) {
  struct Case {
    std::int64_t record;
    std::string field;
    std::int64_t readBack;
  };
  for (Case c : {Case{1, " 1", 1}, Case{99999, " 99999", 99999}, Case{123456, "123456", 123456},
                 Case{1234567, "", 0}}) {
    EXPECT_EQ(reader::pageStartField(c.record), c.field) << c.record;
    testing_support::TempFolder folder;
    reader::PageTable pages("pages.dat");
    pages.store(3, c.record);
    EXPECT_EQ(pages.firstRecordOf(3), c.readBack) << c.record;
    EXPECT_EQ(pages.firstRecordOf(2), 0) << "a page never stored";
    EXPECT_EQ(pages.firstRecordOf(9), 0);
  }
}

TEST(HeadListReader, GivesTheSameRecordsWhateverThePiecesItReads) {
  testing_support::TempFolder folder;
  std::string file;
  for (int n = 1; n <= 50; ++n) file += std::string(108, static_cast<char>('A' + n % 26));
  folder.write("head.lst", file + "partial");  // a cut record at the end is no record
  for (std::size_t perRead : {1u, 7u, 50u, 600u}) {
    reader::HeadListReader head("head.lst", perRead);
    ASSERT_EQ(head.count(), 50);
    for (std::int64_t n : {1, 2, 7, 8, 49, 50, 3, 1}) {
      EXPECT_EQ(head.record(n), std::string(108, static_cast<char>('A' + n % 26)))
          << perRead << " " << n;
    }
    EXPECT_THROW(head.record(51), pc::FileError);
  }
}

}  // namespace
