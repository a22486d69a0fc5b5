#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/product.h"
#include "pc/terminal/keys.h"
#include "reader/listings/attachments.h"
#include "reader/listings/bulletin_list.h"
#include "reader/listings/files_command.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/state/speech_program.h"
#include "support/headless.h"
#include "support/watched.h"

namespace {

using testing_support::Shot;

class FileScreens : public ::testing::Test {
 protected:
  testing_support::TempFolder temp;
  testing_support::WatchedMachine watched;
  reader::Reader silentReader{watched.machine(), "/S"};
  pc::ScriptedKeys& keys = watched.script;

  void SetUp() override {
    pc::files::makeDirectory("ZORAVEL$");
    keys.patience = 30;
  }
  void down(int times = 1) {
    for (int i = 0; i < times; ++i) keys.special(pc::scan::kDown);
  }
  // Refusal beeps sounded before the program took key `n`.
  int beepsBefore(std::size_t n) const {
    const auto& t = watched.tones.played;
    std::vector<pc::Tone> before(t.begin(),
                                 t.begin() + static_cast<long>(watched.atKey(n).tonesSoFar));
    int beeps = 0;
    for (std::size_t i = 0; i + 3 <= before.size(); ++i)
      if (std::vector<pc::Tone>(before.begin() + static_cast<long>(i),
                                before.begin() + static_cast<long>(i) + 3) ==
          testing_support::kRefusalBeep)
        ++beeps;
    return beeps;
  }
  std::string centredText(int row) {
    std::string text = testing_support::trimmedRow(watched.screen(), row);
    return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
  }
};

TEST_F(FileScreens, AKindThePacketLacksIsReportedForOneSecond) {
  struct Case {
    reader::FileScreen screen;
    std::string report;
  };
  const std::vector<Case> cases = {
      {reader::FileScreen::kNewFiles, "NEW FILES LISTING NOT FOUND"},
      {reader::FileScreen::kWelcome, "WELCOME FILES NOT FOUND"},
      {reader::FileScreen::kBulletins, "BULLETIN FILES NOT FOUND"},
      {reader::FileScreen::kNews, "NEWS FILES NOT FOUND"},
      {reader::FileScreen::kAttachments, "FILE ATTACHMENTS NOT FOUND"}};
  for (const auto& c : cases) {
    reader::Reader r{watched.machine(), ""};
    double before = watched.clock.secondsSinceMidnight();
    reader::filesCommand(r, c.screen, reader::CalledFrom::kMainMenu);
    SCOPED_TRACE(c.report);
    pc::Screen& s = watched.screen();
    EXPECT_EQ(centredText(16), c.report);
    EXPECT_EQ(s.foregroundAt(16, 40), 4);
    EXPECT_EQ(s.backgroundAt(16, 40), 7);
    EXPECT_NEAR(watched.clock.secondsSinceMidnight() - before, 1.0, 0.05);
    EXPECT_EQ(r.state.pendingCommand, reader::Pending::kMainMenu);
  }
  EXPECT_TRUE(watched.programs.runs.empty());  // nothing run, not even the speech pair
}

TEST_F(FileScreens, AWelcomeNameWithAPathIsNotOpened) {
  temp.write("x", "outside the work directory\r\n");
  for (std::string name : {"../x", "..\\x", "/etc/passwd", ".."}) {
    silentReader.packet.available.welcome = true;
    silentReader.packet.welcomeFile = name;
    reader::filesCommand(silentReader, reader::FileScreen::kWelcome, reader::CalledFrom::kMainMenu);
    EXPECT_EQ(centredText(16), "WELCOME FILES NOT FOUND") << name;
  }
}

TEST_F(FileScreens, TheSpeechEngineGoesOutAndBackAroundAScreenAndTheReaderIsResumed) {
  temp.write("ZORAVEL$/NEWFILES.DAT", "FILE1.ZIP  a file\r\nFILE2.ZIP  another\r\n");
  reader::Reader r{watched.machine(), ""};
  r.packet.available.newFiles = true;
  r.state.index.indexMode = true;
  r.state.index.indexBy = reader::IndexBy::kToName;
  keys.type("Q");
  reader::filesCommand(r, reader::FileScreen::kNewFiles, reader::CalledFrom::kMessage);
  EXPECT_TRUE(watched.atKey(0).shows("FILE2.ZIP  another"));
  ASSERT_EQ(watched.programs.runs.size(), 2u);
  EXPECT_EQ(watched.programs.runs[0].argv[0], pc::product::kSpeechEngineRemover);
  EXPECT_EQ(watched.programs.runs[1].argv[0], pc::product::kSpeechEngine);
  EXPECT_FALSE(r.state.index.indexMode);
  EXPECT_EQ(r.state.index.indexBy, reader::IndexBy::kNone);
  EXPECT_EQ(r.state.pendingCommand, reader::Pending::kBackToMessage);
}

TEST_F(FileScreens, BulletinEntriesShowConferenceAndNumber) {
  const std::string line = "BLT-12   3           120 01-22-94  10:04a";
  EXPECT_EQ(reader::bulletinEntry(line), "BLT-12   3    \xFE Conf: 12    Blt: 3  \xFE  ");
  EXPECT_EQ(reader::bulletinEntry(line).size(), 39u);
}

TEST_F(FileScreens, NineteenBulletinsTakeTwoPagesAndTheHeaderOnlyOnTheFirst) {
  for (int i = 1; i <= 19; ++i)
    temp.write("ZORAVEL$/BLT-" + std::to_string(i) + ".1", "bulletin " + std::to_string(i));
  keys.type("  Q");
  reader::bulletinList(watched.machine());
  const Shot& first = watched.atKey(0);
  EXPECT_EQ(first.text(12, 1, 10), "File Name ");
  EXPECT_EQ(first.foreground(12, 1), 14);
  EXPECT_EQ(first.background(12, 1), 4);
  EXPECT_EQ(first.text(13, 1, 6), "BLT-1 ");
  EXPECT_EQ(first.text(13, 40, 1), "|");
  // Listed in name order (BLT-1, BLT-10 to BLT-19, BLT-2 ...): the 18th is in row 21,
  // column 41, the 19th on the next page.
  EXPECT_EQ(first.text(21, 41, 6), "BLT-8 ");
  EXPECT_EQ(first.text(23, 7, 25), "<Space Bar> for Next Page");
  EXPECT_EQ(first.foreground(23, 8), 4);
  EXPECT_EQ(first.foreground(13, 1), 0);  // the highlight
  EXPECT_EQ(first.background(13, 1), 3);
  EXPECT_EQ(first.background(13, 41), 7);

  const Shot& second = watched.atKey(1);
  EXPECT_EQ(second.row(12), "");  // no header
  EXPECT_EQ(second.row(14), "");
  EXPECT_EQ(second.text(23, 7, 22), "<Space Bar> to Relist ");
  EXPECT_EQ(second.text(13, 1, 6), "BLT-9 ");
  EXPECT_EQ(second.text(13, 41, 1), " ");

  const Shot& again = watched.atKey(2);
  EXPECT_EQ(again.text(12, 1, 10), "File Name ");
  EXPECT_EQ(again.text(13, 1, 6), "BLT-1 ");
}

TEST_F(FileScreens, EnterShowsTheHighlightedBulletinAndContinueListsAgain) {
  temp.write("ZORAVEL$/BLT-0.1", "first bulletin\r\n");
  temp.write("ZORAVEL$/BLT-12.3", "conference twelve, bulletin three\r\n");
  keys.special(pc::scan::kRight);
  keys.type("\rCQ");
  reader::bulletinList(watched.machine());
  EXPECT_EQ(watched.atKey(1).text(13, 41, 9), "BLT-12   ");
  EXPECT_EQ(watched.atKey(2).row(2), "conference twelve, bulletin three");
  EXPECT_EQ(watched.atKey(2).text(23, 28, 24), "<R>edisplay ■ <C>ontinue");
  EXPECT_EQ(watched.atKey(3).text(12, 1, 9), "File Name");  // the list again
}

// A five-digit conference's bulletin has a long name: the list shows its numbers whole,
// and its name where the column holds it; Enter opens it.
TEST_F(FileScreens, ALongBulletinNameShowsItsWholeNumbersAndOpens) {
  temp.write("ZORAVEL$/BLT-10004.1", "conference ten thousand and four\r\n");
  keys.type("\rCQ");
  reader::bulletinList(watched.machine());
  EXPECT_EQ(watched.atKey(0).text(13, 1, 38), "BLT-10004.1   ■ Conf: 10004  Blt: 1  ■");
  EXPECT_EQ(watched.atKey(1).row(2), "conference ten thousand and four");
}

TEST_F(FileScreens, HighlightMovesStayInsideTheGridAndOffEmptyCells) {
  for (int i = 1; i <= 17; ++i) temp.write("ZORAVEL$/BLT-" + std::to_string(i) + ".1", "b");
  keys.special(pc::scan::kUp);     // row 12: refused
  keys.special(pc::scan::kLeft);   // column 0: refused
  keys.special(pc::scan::kRight);  // to column 41
  keys.special(pc::scan::kRight);  // column 81: refused
  down(8);                         // row 21, column 41 is empty: refused
  keys.special(pc::scan::kLeft);   // to row 20, column 1
  down(1);                         // row 21, column 1
  down(1);                         // row 22: refused
  keys.type("Q");
  reader::bulletinList(watched.machine());
  EXPECT_EQ(beepsBefore(2), 2);
  EXPECT_EQ(watched.atKey(3).background(13, 41), 3);
  EXPECT_EQ(watched.atKey(3).background(13, 1), 7);
  EXPECT_EQ(beepsBefore(4), 3);
  EXPECT_EQ(watched.atKey(12).background(20, 41), 3);  // stayed when row 21 was refused
  EXPECT_EQ(beepsBefore(12), 4);
  EXPECT_EQ(watched.atKey(14).background(21, 1), 3);
  EXPECT_EQ(watched.refusalBeeps(), 5);
}

// Attachments: small archives named like the ones packets carry.
class Attachments : public FileScreens {
 protected:
  bool present = true;
  void attach(const std::string& name) {
    pc::archive::create(temp.file("ZORAVEL$/" + name), {{"README.TXT", "inside " + name}});
  }
  void run() { reader::attachmentsScreen(watched.machine(), present); }
};

TEST_F(Attachments, EntriesEndBeforeTheTimeColumn) {
  const std::string line = "PICTURE  000         1,234 01-22-94  10:04a";
  EXPECT_EQ(reader::attachmentEntry(line), "PICTURE  000         1,234 01-22-94  ");
  EXPECT_EQ(reader::attachmentEntry("File not found"), "File not found");
}

TEST_F(Attachments, ViewShowsTheArchiveContentsThenTheListAgain) {
  attach("PICTURE.000");
  keys.type("\r\rQ");
  run();
  const Shot& list = watched.atKey(0);
  EXPECT_EQ(list.text(12, 32, 16), "FILE ATTACHMENTS");
  EXPECT_EQ(list.text(13, 1, 13), "PICTURE  000 ");
  EXPECT_EQ(list.text(23, 4, 22), "<Space Bar> to Relist ");
  const Shot& view = watched.atKey(1);
  EXPECT_TRUE(view.shows("README.TXT"));
  EXPECT_EQ(view.text(23, 1, 28), "...press any key to continue");
  EXPECT_EQ(view.background(5, 1), 1);  // 15 on 9
  EXPECT_EQ(watched.atKey(2).text(13, 1, 8), "PICTURE ");
  EXPECT_TRUE(present);
}

TEST_F(Attachments, MovingTheOnlyAttachmentEndsTheScreenAndTheNextVisitFindsNone) {
  attach("PICTURE.000");
  pc::files::makeDirectory("uploads");
  keys.type("m");
  keys.type("uploads\r");
  silentReader.packet.available.attachments = true;
  reader::filesCommand(silentReader, reader::FileScreen::kAttachments,
                       reader::CalledFrom::kMainMenu);
  EXPECT_TRUE(pc::files::exists("uploads/PICTURE.ZIP"));
  EXPECT_FALSE(pc::files::exists("ZORAVEL$/PICTURE.000"));
  EXPECT_NE(watched.atKey(1).row(16).find("Full Path to MOVE PICTURE.ZIP to or <Q>uit"),
            std::string::npos);
  EXPECT_EQ(watched.atKey(1).text(17, 8, 13), "<C:\\uploads\\ ");
  EXPECT_FALSE(silentReader.packet.available.attachments);

  reader::filesCommand(silentReader, reader::FileScreen::kAttachments,
                       reader::CalledFrom::kMainMenu);
  EXPECT_EQ(centredText(16), "FILE ATTACHMENTS NOT FOUND");
}

// An attachment whose name is longer than 8.3 is listed under its alias, viewed and
// moved under its own name.
TEST_F(Attachments, ALongNameIsViewedAndMovedByItself) {
  attach("LONGATTACHNAME.000");
  pc::files::makeDirectory("uploads");
  keys.type("\r\r");
  keys.type("Muploads\r");
  run();
  EXPECT_EQ(watched.atKey(0).text(13, 1, 12), "LONGAT~1 000");
  EXPECT_TRUE(watched.atKey(1).shows("README.TXT"));
  EXPECT_TRUE(watched.firstShowing("Full Path to MOVE LONGATTACHNAME.ZIP to or <Q>uit"));
  EXPECT_EQ(temp.read("uploads/LONGATTACHNAME.ZIP").substr(0, 2), "PK");
  EXPECT_FALSE(present);
}

TEST_F(Attachments, AMoveThatCannotBeDoneLeavesTheAttachmentInPlace) {
  struct Case {
    std::string typed;
    std::string says;  // on row 16 once the move was refused, "" when nothing is said
  };
  const std::vector<Case> cases = {
      {"q", ""},
      {"", "<< IMPROPER PATH >>"},
      {"taken\\", "<< PICTURE.ZIP ALREADY EXISTS THERE >>"},
      {"no/such/dir", "<< CANNOT MOVE PICTURE.ZIP THERE >>"},
  };
  attach("PICTURE.000");
  pc::files::makeDirectory("taken");
  temp.write("taken/PICTURE.ZIP", "someone else's");
  for (const auto& c : cases) {
    keys.type("M" + c.typed + "\r");
    keys.type("Q");
    run();
    SCOPED_TRACE(c.typed);
    EXPECT_TRUE(pc::files::exists("ZORAVEL$/PICTURE.000"));
    if (!c.says.empty()) {
      EXPECT_TRUE(watched.firstShowing(c.says));
    }
  }
  EXPECT_EQ(temp.read("taken/PICTURE.ZIP"), "someone else's");
  EXPECT_TRUE(present);
}

TEST_F(Attachments, DownFromTheLastRowShowsTheNextPage) {
  for (int i = 10; i < 29; ++i) attach("FILE" + std::to_string(i) + ".000");
  down(9);
  keys.type("Q");
  run();
  EXPECT_EQ(watched.atKey(8).background(21, 1), 3);
  EXPECT_EQ(watched.atKey(8).text(23, 4, 25), "<Space Bar> for Next Page");
  const Shot& next = watched.atKey(9);
  EXPECT_EQ(next.text(13, 1, 7), "FILE28 ");
  EXPECT_EQ(next.text(12, 32, 16), "FILE ATTACHMENTS");
  EXPECT_EQ(next.text(23, 4, 22), "<Space Bar> to Relist ");
  EXPECT_EQ(watched.refusalBeeps(), 0);
}

}  // namespace
