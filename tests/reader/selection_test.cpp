// Choosing what a reading pass reads: the main menu's keys, the conference choice and
// list, the name search and the not-found reports.
#include <gtest/gtest.h>

#include "reader/zoravel/reading/reading_pass.h"
#include "reading_fixture.h"

namespace {

using reading_test::Reading;
using testing_support::Shot;

const char* const kThreeConferences =
    "conference 1 Programming\nconference 2 Hardware\nconference 3 Empty\n"
    "message\nconference: 1\nto: ANN\ntext: one\n"
    "message\nconference: 2\nto: BOB\ntext: two\n";

bool shows(const pc::Screen& screen, int row, const std::string& text) {
  return testing_support::trimmedRow(screen, row).find(text) != std::string::npos;
}

TEST(Selection, ConferenceThatCannotBeReadIsReportedNotFound) {
  struct Case {
    const char* what;
    const char* typed;
    const char* report;
  };
  const Case cases[] = {
      {"listed in CONTROL.DAT but without messages", "3", "3 NOT FOUND"},
      {"not a conference of the packet", "9", "9 NOT FOUND"},
      // Only "L" alone asks for the list; more after it is looked up as typed.
      {"an L with more after it", "Lx", "LX NOT FOUND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reading t(kThreeConferences);
    t.keys().type(std::string("C") + c.typed + "\r");
    t.run();
    const Shot* report = t.wm.firstShowing(c.report);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->row(16), std::string(33, ' ') + c.report);
    EXPECT_EQ(report->foreground(16, 34), 4);
    EXPECT_TRUE(shows(t.screen(), 14, "MAIN MENU"));
  }
}

TEST(Selection, EqualsKeepsTheLastConferenceChoice) {
  Reading t(kThreeConferences);
  t.keys().type("C2\r\r\r");  // conference 2: board block, its message
  t.keys().type("C=\r\r");    // the same again
  t.keys().type("C\rM");      // all conferences; "M" at the first message's pause
  t.keys().type("C=\rM");     // all again
  t.run();
  const Shot& again = t.wm.atKey(8);
  EXPECT_EQ(again.row(6).substr(0, 25), "Conference: 2 Hardware   ");
  EXPECT_EQ(again.text(2, 53, 22), "Search Tot: 1  Read: 1");
  EXPECT_EQ(t.wm.atKey(6).text(21, 25, 12), "2 Hardware  ");  // the status box at "="
  const Shot& allAgain = t.wm.atKey(15);
  EXPECT_EQ(allAgain.row(6).substr(0, 25), "Conference: 1 Programming");
  EXPECT_EQ(allAgain.text(2, 53, 22), "Search Tot: 2  Read: 1");
  EXPECT_EQ(t.wm.atKey(13).text(21, 25, 3), "ALL");
}

TEST(Selection, PassStopsAtAHigherConference) {
  Reading t(
      "conference 1 A\nconference 2 B\nconference 3 C\n"
      "message\nconference: 1\ntext: x\n"
      "message\nconference: 2\ntext: first of two\n"
      "message\nconference: 3\ntext: x\n"
      "message\nconference: 2\ntext: second run of two\n");
  t.keys().type("C2\r\r\r");
  t.run();
  EXPECT_EQ(t.wm.atKey(4).text(2, 53, 22), "Search Tot: 1  Read: 1");
  EXPECT_EQ(t.wm.atKey(4).row(9), "first of two");
  EXPECT_EQ(t.wm.keysTaken(), 5u);
  EXPECT_TRUE(shows(t.screen(), 14, "MAIN MENU"));
}

// With no alias set, own mail is the messages to the user's name alone: a message with a
// blank To is nobody's.
TEST(Selection, AnEmptyAliasMatchesNothing) {
  Reading t(
      "message\nto: JOHN SMITH\ntext: to the name\n"
      "message\nto: \"\"\ntext: to nobody\n");
  t.r.config.alias = "";
  t.keys().type("N");
  t.keys().type("T");
  t.keys().type("john smith\r\r");
  t.keys().type("\r");
  t.keys().type("\r\r\r");
  t.run();
  EXPECT_EQ(t.wm.atKey(16).text(2, 53, 22), "Search Tot: 1  Read: 1");
  EXPECT_TRUE(shows(t.screen(), 14, "MAIN MENU"));
}

TEST(Selection, OwnMailFindsTheAlias) {
  Reading t(
      "message\nto: JOHN SMITH\ntext: to the name\n"
      "message\nto: ALL\ntext: to everyone\n"
      "message\nto: JOJO\ntext: to the alias\n");
  t.r.config.alias = "JoJo";
  t.keys().type("N");               // main menu
  t.keys().type("T");               // the TO field
  t.keys().type("john smith\r\r");  // TO name, then FROM: all
  t.keys().type("\r");              // all conferences
  t.keys().type("\r\r\r");
  t.run();
  EXPECT_EQ(t.wm.atKey(14).text(19, 25, 16), "JOHN SMITH\\JoJo ");
  EXPECT_EQ(t.wm.atKey(14).foreground(19, 25), 9);
  EXPECT_EQ(t.wm.atKey(15).row(9), "  Search Name [TO]: JOHN SMITH");
  EXPECT_EQ(t.wm.atKey(16).text(2, 53, 22), "Search Tot: 2  Read: 1");
  EXPECT_EQ(t.wm.atKey(17).row(9), "to the alias");
  EXPECT_TRUE(shows(t.screen(), 14, "MAIN MENU"));
}

TEST(Selection, NamesAreComparedWhole) {
  struct Case {
    const char* toName;
    long long found;
  };
  const Case cases[] = {{"JOHN SMITH", 1}, {"john smith", 1}, {"JOHN SMITH ", 0}, {"JOHN", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toName);
    Reading t("message\nto: JOHN SMITH\ntext: x\nmessage\nto: ALL\ntext: y\n");
    t.r.state.selection.toName = c.toName;
    t.r.state.selection.toFilter = true;
    reader::Next next = reader::readingPass(t.r);
    EXPECT_EQ(t.r.state.pass.foundCount, c.found);
    EXPECT_EQ(next, c.found ? reader::Next::kMessageScreen : reader::Next::kDispatcher);
    EXPECT_EQ(t.r.state.pass.passFoundNothing, c.found == 0);
    EXPECT_EQ(t.r.state.pass.toMatched, c.found != 0);
  }
}

TEST(Selection, NamesMatchTheWholeNamesOfHeadersDat) {
  struct Case {
    const char* toName;
    const char* fromName;
    long long found;
  };
  const Case cases[] = {{"somebody with a very long name", "", 1},
                        {"SOMEBODY WITH A VERY LONG", "", 1},
                        {"", "jos\x82 mu\xA4oz", 1},
                        {"", "jos\x82", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toName);
    Reading t(R"(message
to: Somebody With A Very Long
from: "Jos\xC3\xA9 Mu\xC3\xB1oz"
headers <<H
Utf8 = true
To: Somebody With A Very Long Name
Sender: Jos\xC3\xA9 Mu\xC3\xB1oz
H
text: x
message
to: ALL
text: y
)");
    t.r.state.selection.toName = c.toName;
    t.r.state.selection.toFilter = *c.toName != 0;
    t.r.state.selection.fromName = c.fromName;
    t.r.state.selection.fromFilter = *c.fromName != 0;
    reader::readingPass(t.r);
    EXPECT_EQ(t.r.state.pass.foundCount, c.found);
  }
}

TEST(Selection, NameThatMatchesNothingIsReported) {
  Reading t(kThreeConferences);
  t.keys().type("NFnobody\r\r");
  t.run();
  EXPECT_NE(t.wm.firstShowing("NOBODY NOT FOUND"), nullptr);
  EXPECT_TRUE(shows(t.screen(), 14, "MAIN MENU"));
}

TEST(Selection, MainMenuKeysInEitherCase) {
  struct Case {
    const char* key;
    int row;
    const char* shown;  // on the screen once the key is taken; nothing for the menu
  };
  const Case cases[] = {
      {"c", 15, "Conf # to Scan:  <Enter> All ■ <L> List ■ <=> Retain Current ■ <M>ain"},
      {"n", 15, "Search: (T)o Field ■ (F)rom Field ■ (M)ain Menu"},
      {"i", 17, "(T)o Name, (F)rom Name, (C)onference, (Y)our or (M)ain"},
      {"a", 17, "Automatic Message Cycle After 5 Seconds, o(N) or o(F)f"},
      {"v", 14, "ZORAVEL (tm) MAIN MENU"},  // silent: the voice settings are not offered
      {"x", 14, "ZORAVEL (tm) MAIN MENU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Reading t(kThreeConferences);
    bool voice = false;
    t.r.screens.voiceSettings = [&](reader::Reader&) { voice = true; };
    t.keys().type(c.key);
    t.run();
    EXPECT_TRUE(shows(t.screen(), c.row, c.shown))
        << testing_support::trimmedRow(t.screen(), c.row);
    EXPECT_FALSE(voice);
  }
}

TEST(Selection, ConferencesMustBeReferencedByNumber) {
  Reading t(kThreeConferences);
  t.keys().type("Cx\r");
  t.keys().type("\r\r");  // asked again: all conferences
  t.run();
  const Shot* refused = t.wm.firstShowing("Conferences Must Be Referenced By Number");
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->foreground(18, 21), 4);
  EXPECT_EQ(t.wm.atKey(3).row(15).substr(0, 11), "     Conf #");
  EXPECT_EQ(t.r.state.selection.conferenceChoice, "");
}

TEST(Selection, ConferenceListPagesThirtyAtATime) {
  std::string packet;
  for (int n = 1; n <= 31; ++n)
    packet += "conference " + std::to_string(n) + " Conference named " + std::to_string(n) + "\n";
  for (int n = 1; n <= 31; ++n)
    packet += "message\nconference: " + std::to_string(n) + "\ntext: x\n";
  Reading t(packet);
  t.keys().type("CL\r");  // the list
  t.keys().type("\r");    // the next page
  t.keys().type("\r");    // the first page again
  t.keys().type("31\r");  // conference 31
  t.run();
  const Shot& first = t.wm.atKey(3);
  EXPECT_EQ(first.text(12, 1, 26), " 1   Conference na (1)   |");
  EXPECT_EQ(first.foreground(12, 1), 1);
  EXPECT_EQ(first.foreground(12, 6), 0);
  EXPECT_EQ(first.foreground(12, 20), 9);
  EXPECT_EQ(first.foreground(12, 26), 8);
  EXPECT_EQ(first.text(12, 55, 26), " 3   Conference na (1)   |");
  EXPECT_EQ(first.text(21, 55, 5), " 30  ");
  EXPECT_EQ(first.row(22), "");
  EXPECT_EQ(first.row(23), "               Conference <#> ■ <ENTER> For More ■ <M>ain Menu?");
  EXPECT_EQ(t.wm.atKey(4).text(12, 1, 26), " 31  Conference na (1)   |");
  EXPECT_EQ(t.wm.atKey(4).row(13), "");
  EXPECT_EQ(t.wm.atKey(5).text(12, 1, 5), " 1   ");
  EXPECT_EQ(t.r.state.selection.chosenConference, 31);
}

// Five-digit conferences and counts of a thousand or more show every digit; a typed
// choice too long for its row stops at the row's end instead of running into the box.
TEST(Selection, TheListShowsEveryDigitAndTypingStaysOnItsRow) {
  std::string packet = "conference 7 Big\nconference 10004 Fidonet Echo\n";
  for (int n = 1; n <= 1000; ++n) packet += "message\nconference: 7\ntext: x\n";
  packet += "message\nconference: 10004\ntext: y\n";
  Reading t(packet);
  t.keys().type("CL\r");
  t.keys().type("M\r");
  t.keys().type("C" + std::string(60, '9') + "\r");
  t.run();
  const Shot& list = t.wm.atKey(3);
  EXPECT_EQ(list.text(12, 1, 26), " 7   Big           (1000)|");
  EXPECT_EQ(list.text(12, 28, 26), "10004 Fidonet Echo (1)   |");
  const Shot* typed = t.wm.firstShowing(std::string(49, '9'));
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->text(16, 32, 49), std::string(49, '9'));
  EXPECT_EQ(typed->row(17), "");
}

}  // namespace
