// mailrun.cfg: board lines, comments, and one message naming each line that cannot be used.
#include "qwk/board_list.h"
#include "mailrun/progress_bar.h"

#include <gtest/gtest.h>

namespace {

TEST(BoardList, BoardsCommentsAndBlankLines) {
  qwk::BoardList list = qwk::readBoardList(
      "# my boards\n\nMYBOARD ftps://bbs.example.org/   # the main one\r\n"
      "  vert\tftp://pat@vert.example.net:2121/qwk\n",
      "mailrun.cfg");
  EXPECT_TRUE(list.problems.empty()) << list.problems[0];
  ASSERT_EQ(list.boards.size(), 2u);
  EXPECT_EQ(list.boards[0].id, "MYBOARD");
  EXPECT_EQ(list.boards[0].url, "ftps://bbs.example.org/");
  EXPECT_EQ(list.boards[1].id, "vert");
  EXPECT_EQ(list.boards[1].url, "ftp://pat@vert.example.net:2121/qwk/");
  EXPECT_EQ(list.boards[1].line, 4);
  EXPECT_EQ(qwk::urlUser(list.boards[1].url), "pat");
  EXPECT_EQ(qwk::urlHost(list.boards[1].url), "vert.example.net:2121");
}

TEST(BoardList, EachUnusableLineIsNamedAndTheRestAreRead) {
  struct Case {
    std::string line;
    std::string problem;
  };
  const Case cases[] = {
      {"MYBOARD", "expected a board ID and a URL"},
      {"MYBOARD ftp://a/ extra", "expected a board ID and a URL"},
      {"TOOLONGID9 ftp://a/", "1 to 8 letters and digits"},
      {"9LIVES ftp://a/", "begins with a letter"},
      {"MY.BOARD ftp://a/", "only letters, digits"},
      {"MYBOARD gopher://a/", "begins with ftp://"},
      {"MYBOARD ftp:///qwk/", "names no host"},
      {"MYBOARD ftp://pat:hunter2@a/", "a password does not belong in mailrun.cfg"},
  };
  for (const Case& c : cases) {
    qwk::BoardList list =
        qwk::readBoardList("GOOD ftp://good.example.org/\n" + c.line + "\n", "mailrun.cfg");
    ASSERT_EQ(list.problems.size(), 1u) << c.line;
    EXPECT_EQ(list.problems[0].rfind("mailrun.cfg line 2: ", 0), 0u) << list.problems[0];
    EXPECT_NE(list.problems[0].find(c.problem), std::string::npos) << list.problems[0];
    EXPECT_EQ(list.problems[0].find("hunter2"), std::string::npos);
    ASSERT_EQ(list.boards.size(), 1u) << c.line;
  }
  qwk::BoardList twice = qwk::readBoardList("MYBOARD ftp://a/\nmyboard ftp://b/\n", "mailrun.cfg");
  ASSERT_EQ(twice.problems.size(), 1u);
  EXPECT_NE(twice.problems[0].find("line 2: board myboard is already named above"),
            std::string::npos);
}

TEST(BoardList, LimitLinesSetTheRunsLimitsAndAWrongOneIsNamed) {
  qwk::BoardList defaults = qwk::readBoardList("MYBOARD ftp://a/\n", "mailrun.cfg");
  EXPECT_EQ(defaults.limits.packetBytes, std::uint64_t{64} << 20);
  EXPECT_EQ(defaults.limits.boardSeconds, 15 * 60);

  qwk::BoardList set = qwk::readBoardList(
      "packet-size-limit = 512 kB  # small boards\nboard-time-limit=2min\nMYBOARD ftp://a/\n",
      "mailrun.cfg");
  EXPECT_TRUE(set.problems.empty()) << set.problems[0];
  EXPECT_EQ(set.limits.packetBytes, 512u * 1024);
  EXPECT_EQ(set.limits.boardSeconds, 120);
  EXPECT_EQ(set.boards.size(), 1u);
  EXPECT_EQ(qwk::sizeText(set.limits.packetBytes), "512 kB");
  EXPECT_EQ(qwk::timeText(90), "90 s");
  EXPECT_EQ(qwk::timeText(7200), "2 h");

  for (const char* wrong : {"packet-size-limit = 0 MB", "packet-size-limit = 64",
                            "packet-size-limit = -1 MB", "packet-size-limit = 99999999999 GB",
                            "board-time-limit = 15 days", "board-time-limit =", "speed = 1"}) {
    qwk::BoardList list = qwk::readBoardList(std::string(wrong) + "\n", "mailrun.cfg");
    ASSERT_EQ(list.problems.size(), 1u) << wrong;
    EXPECT_EQ(list.problems[0].rfind("mailrun.cfg line 1: ", 0), 0u) << list.problems[0];
    EXPECT_EQ(list.limits.packetBytes, defaults.limits.packetBytes) << wrong;
    EXPECT_EQ(list.limits.boardSeconds, defaults.limits.boardSeconds) << wrong;
  }
}

TEST(ProgressLine, BarBytesRateAndTimeLeftInOneTerminalLine) {
  EXPECT_EQ(mailrun::progressLine("MYBOARD.QWK", 51200, 102400, 2.0),
            "MYBOARD.QWK [########........] 51,200 of 102,400 bytes  25.0 kB/s  0:02 left");
  EXPECT_EQ(mailrun::progressLine("MYBOARD.QWK", 3000, 0, 1.0),
            "MYBOARD.QWK 3,000 bytes  2.9 kB/s");
  EXPECT_LE(mailrun::progressLine(std::string(100, 'X'), 1, 2, 1.0).size(), 79u);
}

}  // namespace
