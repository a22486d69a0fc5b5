#include "reader/listings/text_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/text/cp437.h"
#include "support/headless.h"
#include "support/watched.h"

namespace {

using reader::TextFileScreen;

std::string numberedLines(int count, const std::string& prefix = "line ") {
  std::string out;
  for (int i = 1; i <= count; ++i) out += prefix + std::to_string(i) + "\r\n";
  return out;
}

class TextScreens : public ::testing::Test {
 protected:
  testing_support::TempFolder temp;
  testing_support::WatchedMachine watched;
  pc::Screen& screen = watched.screen();

  void show(TextFileScreen kind, const std::string& content) {
    temp.write("ZORAVEL$/TEXT.TXT", content);
    reader::showTextFile(watched.machine(), kind, "ZORAVEL$/TEXT.TXT");
  }
};

TEST_F(TextScreens, EscLeavesAsQDoes) {
  watched.script.type("\x1b");
  show(TextFileScreen::kWelcome, "Hello\r\n");
  EXPECT_EQ(watched.keysTaken(), 1u);
}

TEST_F(TextScreens, WelcomeRepairsTheEscapeWhereNewsPrintsPlainly) {
  const std::string line = "x[1;33mYellow words\r\n";
  watched.script.type("Q");
  show(TextFileScreen::kWelcome, line);
  const auto& welcome = watched.atKey(0);
  EXPECT_EQ(welcome.row(2), "Yellow words");
  EXPECT_EQ(welcome.foreground(2, 1), 14);
  // The repaired line leaves the flag at 0: the legend goes straight onto row 24.
  EXPECT_EQ(welcome.text(24, 30, 20), "<R>edisplay ■ <Q>uit");
  EXPECT_EQ(welcome.foreground(24, 30), 0);
  EXPECT_EQ(welcome.foreground(24, 31), 4);
  EXPECT_EQ(welcome.background(24, 31), 7);

  watched.script.type("Q");
  show(TextFileScreen::kNews, line);
  const auto& news = watched.atKey(1);
  EXPECT_EQ(news.row(2), "x[1;33mYellow words");
  EXPECT_EQ(news.foreground(2, 1), 7);
  EXPECT_EQ(news.text(23, 30, 20), "<R>edisplay ■ <Q>uit");
}

TEST_F(TextScreens, WelcomeShowsAShortPlainFileWholeAndScrollsOnlyWhenTextHoldsTheLegendRow) {
  watched.script.type("QQ");
  show(TextFileScreen::kWelcome, "first\r\n");
  EXPECT_EQ(watched.atKey(0).row(2), "first");
  EXPECT_EQ(watched.atKey(0).text(24, 30, 20), "<R>edisplay ■ <Q>uit");
  show(TextFileScreen::kWelcome, "first\r\nsecond\r\n");
  EXPECT_EQ(watched.atKey(1).row(2), "first");
  EXPECT_EQ(watched.atKey(1).row(3), "second");

  // Art that put text on row 24 and ended on a plain line: the empty line scrolls the
  // window so the legend does not cover it.
  watched.script.type("Q");
  show(TextFileScreen::kWelcome, "\x1b[23;1Hbottom\x1b[1;1H\r\nplain\r\n");
  const auto& art = watched.atKey(2);
  EXPECT_EQ(art.row(23), "bottom");
  EXPECT_EQ(art.text(24, 30, 20), "<R>edisplay ■ <Q>uit");
}

// A long file's end still scrolls under the legend (PagesHold22LinesThen21).
TEST_F(TextScreens, NewFilesShowsAShortFileWhole) {
  watched.script.type("Q");
  show(TextFileScreen::kNewFiles, "first\r\nsecond\r\n");
  EXPECT_EQ(watched.atKey(0).row(2), "first");
  EXPECT_EQ(watched.atKey(0).row(3), "second");
  EXPECT_EQ(watched.atKey(0).text(23, 30, 20), "<R>edisplay ■ <Q>uit");
}

TEST_F(TextScreens, ACtrlZEndsTheFileOnEveryTextScreen) {
  const TextFileScreen kinds[] = {TextFileScreen::kWelcome, TextFileScreen::kNews,
                                  TextFileScreen::kNewFiles, TextFileScreen::kBulletin};
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    watched.script.type(kinds[i] == TextFileScreen::kBulletin ? "C" : "Q");
    show(kinds[i], "Art line\r\nlast\x1aSAUCE00 Title          Author\r\nmore\r\n");
    const auto& shot = watched.atKey(i);
    SCOPED_TRACE(i);
    EXPECT_TRUE(shot.shows("last"));
    EXPECT_FALSE(shot.shows("SAUCE"));
    EXPECT_FALSE(shot.shows("more"));
  }
}

TEST_F(TextScreens, ClearScreenLinesCountTowardThePage) {
  std::string content;
  for (int i = 1; i <= 30; ++i)
    content += (i == 5 ? std::string("@CLS@") : "line " + std::to_string(i)) + "\r\n";
  watched.script.type(" C");
  show(TextFileScreen::kBulletin, content);
  const auto& pause = watched.atKey(0);
  EXPECT_EQ(pause.row(2), "line 1");
  EXPECT_EQ(pause.row(5), "line 4");
  EXPECT_EQ(pause.row(6), "line 6");    // nothing shows for line 5
  EXPECT_EQ(pause.row(22), "line 22");  // 22 lines read, 21 shown
  EXPECT_EQ(pause.row(23), "");
  const auto& end = watched.atKey(1);
  EXPECT_EQ(end.text(23, 28, 24), "<R>edisplay ■ <C>ontinue");
}

TEST_F(TextScreens, PagesHold22LinesThen21) {
  watched.script.type("  Q");
  show(TextFileScreen::kNewFiles, numberedLines(60));
  EXPECT_EQ(watched.atKey(0).row(23), "line 22");
  EXPECT_EQ(watched.atKey(0).foreground(2, 1), 15);
  // After the pause the text goes on at row 24: 21 more lines scroll through.
  EXPECT_EQ(watched.atKey(1).row(23), "line 43");
  EXPECT_EQ(watched.atKey(1).row(2), "line 22");
  const auto& end = watched.atKey(2);
  EXPECT_EQ(end.text(23, 30, 20), "<R>edisplay ■ <Q>uit");
  // The two blanks of the legend's placement go over the start of the last line.
  EXPECT_EQ(end.row(22), "  ne 60");
}

TEST_F(TextScreens, NewsPagesHold21Lines) {
  watched.script.type("Q");
  show(TextFileScreen::kNews, numberedLines(30));
  EXPECT_EQ(watched.atKey(0).row(22), "line 21");
  EXPECT_EQ(watched.atKey(0).row(23), "");
}

TEST_F(TextScreens, QAtAPageLeavesWithoutALegend) {
  for (auto kind : {TextFileScreen::kWelcome, TextFileScreen::kBulletin}) {
    watched.script.type("q");
    show(kind, numberedLines(40));
    EXPECT_TRUE(watched.script.empty());
    for (int row = 2; row <= 24; ++row)
      EXPECT_EQ(pc::cp437ToUtf8(screen.rowText(row)).find("<R>edisplay"), std::string::npos);
  }
}

TEST_F(TextScreens, RedisplayShowsTheFileAgainAndTheLeaveKeyIsTheScreens) {
  watched.script.type("xQRC");
  show(TextFileScreen::kBulletin, "@X1Fwhite on blue\r\n");
  // "x" and "Q" are not the bulletin's keys; "R" clears and shows it again.
  EXPECT_EQ(watched.atKey(2).row(2), "white on blue");
  EXPECT_EQ(watched.atKey(3).row(2), "white on blue");
  EXPECT_TRUE(watched.script.empty());
}

TEST_F(TextScreens, NewsPrintsAnEmptyLineBeforeItsFirstColourCodeOnly) {
  watched.script.type("RQ");
  show(TextFileScreen::kNews, "@X0Ehello\r\n@X0Bagain\r\n");
  EXPECT_EQ(watched.atKey(0).row(2), "");
  EXPECT_EQ(watched.atKey(0).row(3), "hello");
  EXPECT_EQ(watched.atKey(0).row(4), "again");
  EXPECT_EQ(watched.atKey(1).row(2), "hello");  // not again after "R"
}

TEST_F(TextScreens, AFileThatCannotBeOpenedIsReportedAndTheScreenReturns) {
  reader::showTextFile(watched.machine(), TextFileScreen::kWelcome, "ZORAVEL$/MISSING.TXT");
  EXPECT_NE(pc::cp437ToUtf8(screen.rowText(16)).find("MISSING.TXT"), std::string::npos);
}

// The message work file: a board block, then messages between their markers.
struct MessagesFile {
  std::string content;
  std::vector<std::size_t> starts;

  void add(const std::string& body) {
    const std::string end = pc::repeat(20, 232) + "\r\n";
    if (starts.empty()) content += pc::repeat(80, 219) + "\r\n   # Of Conferences: 1\r\n" + end;
    starts.push_back(content.size());
    content += (starts.size() == 1 ? "FIRST MESSAGE " : "NEW MESSAGE   ") + std::string(" 2 \r\n");
    content += " Message #: 1       \r\n   Subject: header text\r\n";
    content += pc::repeat(80, 236) + "\r\n" + body + end;
  }
};

class MessageViewer : public TextScreens {
 protected:
  void view(const MessagesFile& file, std::size_t message) {
    temp.write("ZORAVEL$/messages.txt", file.content);
    screen.locate(1, 1);
    screen.print("TOP LINE");
    reader::showMessageColours(watched.machine(), "ZORAVEL$/messages.txt", file.starts[message]);
  }
};

TEST_F(MessageViewer, ShowsOnlyTheBodyOfTheChosenMessageInColour) {
  MessagesFile file;
  file.add("first body\r\n");
  file.add("x[1;32mgreen\r\n@X4Eyellow on red\r\nplain\r\n");
  file.add("third body\r\n");
  watched.script.type("Q");
  view(file, 1);
  const auto& shot = watched.atKey(0);
  EXPECT_EQ(shot.row(1), "TOP LINE");
  EXPECT_EQ(shot.row(2), "green");
  EXPECT_EQ(shot.foreground(2, 1), 10);
  EXPECT_EQ(shot.row(3), "yellow on red");
  EXPECT_EQ(shot.foreground(3, 1), 14);
  EXPECT_EQ(shot.background(3, 1), 4);
  EXPECT_EQ(shot.row(4), "plain");
  EXPECT_FALSE(shot.shows("header text"));
  EXPECT_FALSE(shot.shows("third body"));
  EXPECT_FALSE(shot.shows("first body"));
  // The last line went to the console unchanged: the legend is on row 25.
  EXPECT_EQ(shot.text(25, 30, 20), "<R>edisplay ■ <Q>uit");
}

TEST_F(MessageViewer, LegendGoesOnRow23AfterARepairedLine) {
  MessagesFile file;
  file.add("x[0mlast\r\n");
  watched.script.type("Q");
  view(file, 0);
  EXPECT_EQ(watched.atKey(0).text(23, 30, 20), "<R>edisplay ■ <Q>uit");
}

TEST_F(MessageViewer, ALongBodyScrollsWithoutPausingAndRedisplayUsesRowOne) {
  MessagesFile file;
  file.add(numberedLines(30, "body "));
  watched.script.type("zRQ");
  view(file, 0);
  ASSERT_EQ(watched.keysTaken(), 3u);  // no page pause took a key
  const auto& first = watched.atKey(0);
  EXPECT_EQ(first.row(1), "TOP LINE");
  EXPECT_EQ(first.row(2), "body 8");
  EXPECT_EQ(first.row(24), "body 30");
  const auto& again = watched.atKey(2);
  EXPECT_EQ(again.row(1), "body 7");
  EXPECT_EQ(again.row(24), "body 30");
  EXPECT_EQ(again.text(25, 30, 20), "<R>edisplay ■ <Q>uit");
  EXPECT_EQ(testing_support::trimmedRow(screen, 25), "");  // not left behind on leaving
}

}  // namespace
