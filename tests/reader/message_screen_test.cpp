// The reading loop driven through its keys: the main menu, the conference choice, the
// reading pass and the message screen with its pauses.
#include "reader/zoravel/reading/message_screen.h"

#include <gtest/gtest.h>

#include "pc/text/ascii_text.h"
#include "reader/zoravel/reading/reading_pass.h"
#include "reading_fixture.h"

namespace {

using reading_test::messageWithLines;
using reading_test::Reading;
using testing_support::Shot;

const std::string kCommandBarTop =
    "(<┘)Next ■ (R)eply ■ (C)nf ■ (N)ame ■ (A)uto ■ Ans(I) ■ (V)oice ■ (M)ain ■ (H)lp";
const std::string kCommandBarBottom =
    " Ca(P)ture ■ (F1) Print ■ Edit Rep(L)ies ■ View/Move File A(T)tchments ■ (Q)uit ";

std::string repeated(const std::string& glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}
std::string blocks(int n) {
  return repeated("█", n);
}

bool showsMainMenu(const pc::Screen& screen) {
  return testing_support::trimmedRow(screen, 14).find("ZORAVEL (tm) MAIN MENU") !=
         std::string::npos;
}

// All conferences: "C" at the main menu, Enter at the conference prompt.
void readEverything(pc::ScriptedKeys& keys) {
  keys.type("C\r");
}

TEST(MessageScreen, OnePageMessageWithOnePause) {
  Reading t(messageWithLines(2, "to: JOHN SMITH\nfrom: JANE DOE\n"));
  readEverything(t.keys());
  t.keys().type("\r\r");  // the board block's pause, the message's pause
  t.run();

  const Shot& board = t.wm.atKey(2);
  EXPECT_EQ(board.row(2), blocks(80));
  EXPECT_EQ(board.foreground(2, 1), 4);
  EXPECT_EQ(board.row(3).substr(0, 38), "          BBS Name: ZORAVEL Test Board");
  EXPECT_EQ(board.row(9), "  Search Name [TO]: ALL");
  EXPECT_EQ(board.row(10), "Search Name [FROM]: ALL");
  EXPECT_EQ(board.row(11), " Search Conference: ALL");
  EXPECT_EQ(board.row(12), "    Total Messages: 1");

  const Shot& message = t.wm.atKey(3);
  EXPECT_EQ(message.text(1, 15, 34), "ORLANDA SOFTWARE * ZORAVEL (tm) * ");
  EXPECT_EQ(message.foreground(1, 15), 1);
  EXPECT_EQ(message.background(1, 15), 7);
  // The bar is solid blocks in colour 4 on 4 with the texts over it.
  EXPECT_EQ(message.row(2), "FIRST MESSAGE  " + blocks(9) + "Total Messages: 1 " + blocks(10) +
                                "Search Tot: 1  Read: 1 " + blocks(5));
  EXPECT_EQ(message.foreground(2, 1), 14);
  EXPECT_EQ(message.background(2, 80), 4);
  EXPECT_EQ(message.row(3).substr(0, 14), " Message #: 1 ");
  EXPECT_EQ(message.text(3, 75, 6), "Silent");
  EXPECT_EQ(message.row(5).substr(0, 22), "        To: JOHN SMITH");
  EXPECT_EQ(message.row(8), repeated("∞", 80));
  EXPECT_EQ(message.foreground(8, 1), 9);
  EXPECT_EQ(message.background(8, 1), 0);
  EXPECT_EQ(message.row(9), "line 1");
  EXPECT_EQ(message.foreground(9, 1), 15);
  EXPECT_EQ(message.background(9, 1), 1);
  EXPECT_EQ(message.row(10), "line 2");
  EXPECT_EQ(message.text(23, 1, 80), kCommandBarTop);
  EXPECT_EQ(message.text(24, 1, 80), kCommandBarBottom);
  EXPECT_EQ(message.foreground(24, 80), 0);
  EXPECT_EQ(message.background(24, 80), 7);
  // The "To:" line of a message to the user plays the mail tune.
  EXPECT_EQ(message.tonesSoFar, 4u);
  EXPECT_EQ(t.wm.tones.played, testing_support::kMailTune);

  EXPECT_EQ(t.wm.keysTaken(), 4u);
  EXPECT_TRUE(showsMainMenu(t.screen()));
  EXPECT_EQ(t.headRecord(1)[0], '*');
  EXPECT_EQ(t.folder.read("ZORAVEL$/messages.txt"), "");
}

TEST(MessageScreen, MessageLongerThanAPage) {
  Reading t(messageWithLines(30));
  readEverything(t.keys());
  t.keys().type("\r\r\r");
  t.run();

  const Shot& first = t.wm.atKey(3);  // 6 header lines and 14 of text
  EXPECT_EQ(first.row(21), "line 13");
  EXPECT_EQ(first.row(22), "line 14");
  EXPECT_EQ(first.text(23, 1, 80), kCommandBarTop);

  const Shot& second = t.wm.atKey(4);
  EXPECT_EQ(second.text(2, 1, 30), blocks(2) + "To: ALL" + blocks(21));
  EXPECT_EQ(second.text(2, 32, 11), "From: SYSOP");
  EXPECT_EQ(second.text(2, 53, 25), "                PAGE:  2 ");
  EXPECT_EQ(second.text(3, 1, 10), "line 15   ");
  EXPECT_EQ(second.row(18), "line 30");
  EXPECT_EQ(second.row(19), "");
  EXPECT_EQ(t.wm.keysTaken(), 5u);
  EXPECT_TRUE(showsMainMenu(t.screen()));
}

// A message that fills its last page exactly pauses once: the next key goes on to the
// next message, with no empty page and no second pause between.
TEST(MessageScreen, PageBreakOnAMessageEndPausesOnce) {
  Reading t(messageWithLines(14) + messageWithLines(1));
  readEverything(t.keys());
  t.keys().type("\r\r\r");
  t.run();

  const Shot& pageEnd = t.wm.atKey(3);
  EXPECT_EQ(pageEnd.row(22), "line 14");
  EXPECT_EQ(pageEnd.text(23, 1, 80), kCommandBarTop);
  const Shot& next = t.wm.atKey(4);
  EXPECT_EQ(next.row(2).substr(0, 11), "NEW MESSAGE");
  EXPECT_EQ(next.row(9), "line 1");
}

TEST(MessageScreen, ReplyAndAnsiViewWaitForAMessageBody) {
  Reading t(messageWithLines(1) + messageWithLines(1));
  std::vector<std::string> calls;
  t.r.screens.replyToMessage = [&](reader::Reader& r) {
    calls.push_back("reply to " + std::to_string(r.state.message.currentHeaderBlock));
  };
  t.r.screens.ansiView = [&](const reader::Reader& r) {
    calls.push_back("ansi view of " + std::to_string(r.state.message.currentHeaderBlock));
  };
  readEverything(t.keys());
  t.keys().type("RI\r");  // at the board block: nothing happens, Enter goes on
  t.keys().type("i");     // first message: shown with its colour codes, then on
  t.keys().type("r");     // second message: answered, then on to the end
  t.run();

  for (std::size_t key : {2u, 3u, 4u})
    EXPECT_EQ(t.wm.atKey(key).row(3).substr(0, 18), "          BBS Name") << key;
  EXPECT_EQ(calls, (std::vector<std::string>{"ansi view of 2", "reply to 4"}));
  EXPECT_TRUE(showsMainMenu(t.screen()));
}

TEST(MessageScreen, SameNumberInTwoConferencesIsMarkedReadInBoth) {
  Reading t(
      "conference 1 One\nconference 2 Two\n"
      "message\nconference: 1\nnumber: 5\ntext: one\n"
      "message\nconference: 2\nnumber: 5\ntext: two\n"
      "message\nconference: 2\nnumber: 6\ntext: three\n");
  t.keys().type("C1\r\r\r");  // conference 1 only: the board block, its one message
  t.run();
  EXPECT_EQ(t.wm.atKey(4).text(2, 53, 22), "Search Tot: 1  Read: 1");
  EXPECT_EQ(t.headRecord(1)[0], '*');
  EXPECT_EQ(t.headRecord(2)[0], '*');
  EXPECT_EQ(t.headRecord(3)[0], ' ');
}

TEST(MessageScreen, AutomaticCycleGoesOnFiveSecondsAfterThePause) {
  Reading t(messageWithLines(1));
  t.r.packet.automaticCycle = true;
  readEverything(t.keys());
  t.keys().wait(4.9);
  t.keys().type("X");  // ignored; the board block is still shown
  t.keys().wait(0.3);
  t.keys().type("X");
  t.run();
  EXPECT_EQ(t.wm.atKey(2).row(3).substr(0, 18), "          BBS Name");
  EXPECT_EQ(t.wm.atKey(2).text(4, 76, 4), "Auto");
  EXPECT_EQ(t.wm.atKey(3).row(2).substr(0, 13), "FIRST MESSAGE");
  // Without keys it went on to the end by itself.
  EXPECT_TRUE(showsMainMenu(t.screen()));
}

}  // namespace

namespace {

TEST(MessageScreen, PauseKeys) {
  struct Case {
    const char* what;
    std::string keys;  // at the first message's pause
    int row;
    const char* shown;  // once the keys have run out
    const char* called;
  };
  const Case cases[] = {
      {"M: the main menu", "m", 14, "ZORAVEL (tm) MAIN MENU", ""},
      {"C: the conference prompt", "c", 15, "Conf # to Scan:", ""},
      {"N: the name search", "n", 15, "Search: (T)o Field", ""},
      {"H: help, then the message again from its start", "h", 3, " Message #: 1 ", "help"},
      {"P: capture, then the main menu", "p", 14, "ZORAVEL (tm) MAIN MENU", "capture"},
      {"L: the reply index, then the main menu", "l", 14, "ZORAVEL (tm) MAIN MENU", "reply index"},
      {"T: the attachments, then on to the next message", "t", 3, " Message #: 2 ",
       "files T from the reader"},
      {"F1: print; the pause goes on", std::string(1, '\0') + char(59), 23, "(<┘)Next", "print"},
      {"V: no voice settings in silent mode", "v", 3, " Message #: 1 ", ""},
      {"an unknown key", "z", 3, " Message #: 1 ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reading t(messageWithLines(1) + messageWithLines(1));
    std::string called;
    t.r.screens.helpScreen = [&](const reader::Reader&, reader::CalledFrom from) {
      called = from == reader::CalledFrom::kMessage ? "help" : "help from the menu";
    };
    t.r.screens.capture = [&](const reader::Reader&) { called = "capture"; };
    t.r.screens.replyIndex = [&](reader::Reader&) { called = "reply index"; };
    t.r.screens.filesCommand = [&](reader::Reader& r, reader::FileScreen screen,
                                   reader::CalledFrom from) {
      called = std::string("files ") + (screen == reader::FileScreen::kAttachments ? "T" : "?") +
               (from == reader::CalledFrom::kMessage ? " from the reader" : " from the menu");
      r.state.pendingCommand = reader::Pending::kBackToMessage;
    };
    t.r.screens.printMessage = [&](const reader::Reader&) { called = "print"; };
    t.r.screens.voiceSettings = [&](reader::Reader&) { called = "voice"; };
    readEverything(t.keys());
    t.keys().type("\r");
    if (c.keys.size() == 2 && c.keys[0] == '\0')
      t.keys().key(c.keys);
    else
      t.keys().type(c.keys);
    t.run();
    EXPECT_TRUE(testing_support::trimmedRow(t.screen(), c.row).find(c.shown) != std::string::npos)
        << testing_support::trimmedRow(t.screen(), c.row);
    EXPECT_EQ(called, c.called);
    EXPECT_FALSE(t.r.state.index.indexMode);
  }
}

}  // namespace

namespace {

// Long lines wrap at the last blank before column 81 and tabs reach the next eighth
// column; each row counts toward the page, so a page may end inside a line.
// A board's subject of 1,023 characters: three rows at most, the last cut with a mark,
// and the text still on the first page.
TEST(MessageScreen, ALongSubjectTakesThreeRowsAtMost) {
  std::string subject;
  while (subject.size() < 1023) subject += "word" + std::to_string(subject.size()) + " ";
  subject.resize(1023);
  Reading t("message\nsubject: Long\nheaders <<END\nSubject: " + subject +
            "\nEND\ntext: The text itself\n");
  readEverything(t.keys());
  t.keys().type("\r");
  t.run();
  const Shot* page = t.wm.firstShowing("The text itself");
  ASSERT_NE(page, nullptr);
  int subjectRow = 0;
  for (int row = 1; row <= 22; ++row)
    if (page->row(row).starts_with("   Subject: ")) subjectRow = row;
  ASSERT_GT(subjectRow, 0);
  EXPECT_EQ(page->row(subjectRow + 2).substr(0, 12), "            ");
  EXPECT_TRUE(page->row(subjectRow + 2).ends_with("...")) << page->row(subjectRow + 2);
  EXPECT_EQ(page->row(subjectRow + 3).find("word"), std::string::npos);
}

TEST(MessageScreen, LongLinesWrapAndTabsExpand) {
  std::string words;
  for (int i = 1; i <= 20; ++i) words += "word" + std::to_string(i) + " ";
  std::string text = "message\ntext <<END\na\\x09b\n" + words + "\n";
  for (int i = 3; i <= 11; ++i) text += "line " + std::to_string(i) + "\n";
  text += std::string(170, 'w') + "\nlast\nEND\n";
  Reading t(text);
  readEverything(t.keys());
  t.keys().type("\r\r\r");
  t.run();

  const Shot& first = t.wm.atKey(3);
  EXPECT_EQ(first.row(9), "a       b");
  std::string row10 = first.row(10), row11 = first.row(11);
  EXPECT_LE(row10.size(), 80u);
  EXPECT_EQ(row10.substr(0, 6), "word1 ");
  EXPECT_EQ(row10.back(), words[row10.size() - 1]);
  EXPECT_EQ(row10 + " " + row11, pc::trimBlanks(words));
  EXPECT_EQ(first.row(20), "line 11");
  // Rows 21 and 22 hold the first two rows of the long word; the page ends there.
  EXPECT_EQ(first.row(21), std::string(80, 'w'));
  EXPECT_EQ(first.row(22), std::string(80, 'w'));
  EXPECT_EQ(first.text(23, 1, 80), kCommandBarTop);
  // The next page goes on with the rest of that line.
  const Shot& second = t.wm.atKey(4);
  EXPECT_EQ(second.text(3, 1, 11), std::string(10, 'w') + " ");
  EXPECT_EQ(second.row(4), "last");
}

}  // namespace

namespace {

// Lines of a message's text that look like the work file's own structure are text: they
// are shown in the text colour and neither start a message, end the board block, end the
// message, mark another message read nor change the header.
TEST(MessageScreen, TextThatLooksLikeStructureIsText) {
  std::string phi = "", blocks10 = "", infinity = "";
  for (int i = 0; i < 10; ++i) phi += "\\xE8", blocks10 += "\\xDB", infinity += "\\xEC";
  std::string fakes[] = {
      "NEW MESSAGE    9 ",
      "  # Of Conferences: 3",
      phi + " a Phi line",
      " Message #: 2",
      "        To: SOMEONE ELSE                     From: NOBODY",
      blocks10 + " art",
      "   " + infinity + infinity,
  };
  std::string text = "message\nto: JOHN SMITH\nfrom: JANE DOE\ntext <<END\n";
  for (const std::string& f : fakes) text += f + "\n";
  for (int i = 1; i <= 15; ++i) text += "line " + std::to_string(i) + "\n";
  text += "END\n" + messageWithLines(1);
  Reading t(text);
  readEverything(t.keys());
  t.keys().type("\r\rM");  // the board block, the first page, then the main menu
  t.run();

  const Shot& first = t.wm.atKey(3);
  EXPECT_EQ(first.row(2).substr(0, 13), "FIRST MESSAGE");
  EXPECT_EQ(first.row(9), "NEW MESSAGE    9");
  EXPECT_EQ(first.row(10), "  # Of Conferences: 3");
  EXPECT_EQ(first.text(11, 1, 12), repeated("Φ", 10) + " a");
  EXPECT_EQ(first.row(12), " Message #: 2");
  EXPECT_EQ(first.text(14, 1, 14), repeated("█", 10) + " art");
  for (int row = 9; row <= 22; ++row) {
    EXPECT_EQ(first.foreground(row, 4), 15) << row;
    EXPECT_EQ(first.background(row, 4), 1) << row;
  }
  EXPECT_EQ(first.row(22), "line 7");
  // The second page's bar names the message's own sender; message 2 stays unread.
  const Shot& second = t.wm.atKey(4);
  EXPECT_EQ(second.text(2, 3, 14), "To: JOHN SMITH");
  EXPECT_EQ(second.text(2, 32, 14), "From: JANE DOE");
  EXPECT_EQ(t.headRecord(1)[0], '*');
  EXPECT_EQ(t.headRecord(2)[0], ' ');
}

}  // namespace
