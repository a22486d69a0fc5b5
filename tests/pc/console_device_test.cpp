#include "pc/terminal/console_device.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "support/headless.h"

namespace {

using pc::ConsoleDevice;
using pc::Screen;
using testing_support::TextAt;

constexpr char kEsc = '\x1b';
std::string esc(const std::string& rest) {
  return std::string(1, kEsc) + "[" + rest;
}

// Writes a text file to the console line by line, as the text screens send it.
void writeLines(ConsoleDevice& console, const std::string& content) {
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    console.writeLine(line);
    start = end + 1;
  }
}

bool screenHoldsEscape(const Screen& s) {
  for (const auto& cell : s.cells())
    if (cell.ch == kEsc) return true;
  return false;
}

struct SgrCase {
  std::string sequence;
  int foreground;
  int background;
};

TEST(ConsoleColours, SelectGraphicRenditionSetsPcColours) {
  const std::vector<SgrCase> cases = {
      {esc("0m"), 7, 0},
      {esc("m"), 7, 0},
      {esc("31m"), 4, 0},                   // ANSI red is PC colour 4
      {esc("1;33m"), 14, 0},                // bold yellow: PC yellow
      {esc("34;47m"), 1, 7},                // blue on white
      {esc("5;36;41m"), 19, 4},             // blinking cyan on red
      {esc("1;32;44;5m"), 26, 1},           // bright green blinking on blue
      {esc("32;40m") + esc("7m"), 0, 2},    // reverse swaps
      {esc("1;31m") + esc("0;35m"), 5, 0},  // 0 resets bold inside one sequence
      {esc("1m") + esc(";34m"), 1, 0},      // an empty parameter is 0
      {esc("8m"), 0, 0},                    // concealed
      {esc("33m") + esc("99m"), 6, 0},      // unknown parameters change nothing
  };
  for (const auto& c : cases) {
    Screen s;
    ConsoleDevice console(s);
    console.write(c.sequence + "x");
    SCOPED_TRACE(c.sequence.substr(1));
    EXPECT_TRUE(TextAt(s, 1, 1, "x", c.foreground, c.background));
  }
}

TEST(ConsoleColours, KeepsItsOwnColourApartFromTheProgramsColour) {
  Screen s;
  s.setColor(15, 1);
  ConsoleDevice console(s);
  console.write("a" + esc("1;31;42m") + "b");
  s.locate(2, 1);
  s.print("c");
  console.write("d");
  EXPECT_TRUE(TextAt(s, 1, 1, "a", 7, 0));
  EXPECT_TRUE(TextAt(s, 1, 2, "b", 12, 2));
  EXPECT_TRUE(TextAt(s, 2, 1, "c", 15, 1));
  EXPECT_TRUE(TextAt(s, 2, 2, "d", 12, 2));
  EXPECT_EQ(s.foreground(), 15);
  EXPECT_EQ(s.background(), 1);
}

struct MoveCase {
  std::string name;
  std::string bytes;
  int row;  // where the "*" lands, in screen rows (window is rows 3 to 22)
  int col;
};

TEST(ConsoleCursor, MovesCountWithinTheWindowAndStopAtItsEdges) {
  const std::vector<MoveCase> cases = {
      {"home", esc("H") + "*", 3, 1},
      {"position", esc("5;10H") + "*", 7, 10},
      {"f like H", esc("2;3f") + "*", 4, 3},
      {"zero means one", esc("0;0H") + "*", 3, 1},
      {"row past the window", esc("99;99H") + "*", 22, 80},
      {"up", esc("10;5H") + esc("3A") + "*", 9, 5},
      {"up stops at the top", esc("2;5H") + esc("9A") + "*", 3, 5},
      {"down", esc("1;1H") + esc("B") + "*", 4, 1},
      {"down stops at the bottom", esc("30B") + "*", 22, 1},
      {"forward", esc("4;1H") + esc("12C") + "*", 6, 13},
      {"forward stops at 80", esc("200C") + "*", 3, 80},
      {"back", esc("1;20H") + esc("4D") + "*", 3, 16},
      {"back stops at 1", esc("1;20H") + esc("255D") + "*", 3, 1},
      {"save and restore", esc("6;7H") + esc("s") + esc("1;1H") + "abc" + esc("u") + "*", 8, 7},
      {"restore survives a line end", esc("4;9H") + esc("s") + "\r\n" + esc("u") + "*", 6, 9},
      {"carriage return", esc("5;40H") + "ab\r*", 7, 1},
      {"backspace", esc("1;10H") + "\b\b*", 3, 8},
      {"tab", "ab\t*", 3, 9},
  };
  for (const auto& c : cases) {
    Screen s;
    s.setWindow(3, 22);
    ConsoleDevice console(s);
    console.write(c.bytes);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.charAt(c.row, c.col), '*');
  }
}

TEST(ConsoleCursor, KeepsItsOwnCursorAndFollowsTheProgramsWhenTheProgramMoves) {
  Screen s;
  s.setWindow(2, 24);
  ConsoleDevice console(s);
  console.writeLine("first");
  console.writeLine("second");
  EXPECT_EQ(s.row(), 2);  // the program's cursor did not move
  EXPECT_EQ(s.col(), 1);
  EXPECT_EQ(console.row(), 4);
  s.locate(10, 5);
  console.write("here");
  EXPECT_TRUE(TextAt(s, 10, 5, "here"));
  console.write("on");  // the program did nothing since: the console goes on
  EXPECT_TRUE(TextAt(s, 10, 9, "on"));
}

TEST(ConsoleErase, ClearsTheWindowAndLinesInTheCurrentColour) {
  Screen s;
  s.locate(1, 1);
  s.print("top line");
  s.setWindow(2, 24);
  for (int r = 2; r <= 25; ++r) {
    s.locate(r, 1);
    s.print(std::string(80, '#'));
  }
  ConsoleDevice console(s);
  console.write(esc("44m") + esc("2J") + "x");
  EXPECT_TRUE(TextAt(s, 1, 1, "top line"));
  EXPECT_TRUE(testing_support::CellsAre(s, 24, 1, 80, ' ', 7, 1));
  EXPECT_EQ(s.charAt(25, 1), '#');  // below the window
  EXPECT_TRUE(TextAt(s, 2, 1, "x", 7, 1));

  console.write(esc("5;1H") + "abcdef" + esc("3D") + esc("K"));
  EXPECT_TRUE(TextAt(s, 6, 1, "abc   "));
  console.write(esc("7;1H") + "abcdef" + esc("3D") + esc("1K"));
  EXPECT_TRUE(TextAt(s, 8, 1, "    ef"));
}

TEST(ConsoleScrolling, WrapsAfterColumn80AndScrollsOnlyTheWindow) {
  Screen s;
  s.locate(1, 1);
  s.print("row one");
  s.setWindow(2, 4);
  ConsoleDevice console(s);
  console.write(std::string(80, 'a'));
  EXPECT_EQ(console.row(), 2);  // wrap pending: a full row does not move on yet
  console.write("\r\n");
  EXPECT_EQ(console.row(), 3);
  console.write(std::string(80, 'b') + "c");  // wraps onto row 4
  EXPECT_EQ(s.charAt(4, 1), 'c');
  console.writeLine("");
  console.writeLine("d");
  EXPECT_TRUE(TextAt(s, 1, 1, "row one"));
  EXPECT_EQ(s.charAt(2, 1), 'c');
  EXPECT_EQ(s.charAt(3, 1), 'd');
}

TEST(ConsoleRobustness, UnknownBrokenAndOverlongSequencesAreDropped) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"unknown final", "a" + esc("5]") + "b", "ab"},
      {"private mode", "a" + esc("=7h") + esc("?25l") + "b", "ab"},
      {"report request", "a" + esc("6n") + "b", "ab"},
      {"escape without bracket",
       "a\x1b"
       "Zb",
       "aZb"},
      {"broken by a control", "a" + esc("1;3") + "\rb", "b"},
      {"overlong", "a" + esc(std::string(5000, '1') + "m") + "b", "ab"},
      {"huge number", "a" + esc("99999999999999999999C") + "b", "a"},
      {"bell",
       "a\x07"
       "b",
       "ab"},
  };
  for (const auto& c : cases) {
    Screen s;
    ConsoleDevice console(s);
    console.write(c.bytes);
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(TextAt(s, 1, 1, c.shown));
    EXPECT_FALSE(screenHoldsEscape(s));
  }
}

TEST(ConsoleRobustness, AnyBytesKeepTheCursorOnTheScreen) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::string alphabet = "\x1b[;0123456789ABCDHJKfmsu\r\n\b\t?=";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  Screen s;
  s.setWindow(5, 9);
  ConsoleDevice console(s);
  for (int round = 0; round < 2000; ++round) {
    std::string chunk;
    for (int i = 0; i < 40; ++i)
      chunk += (i % 3 == 0) ? static_cast<char>(byte(random)) : alphabet[pick(random)];
    console.write(chunk);
    ASSERT_GE(console.row(), 1);
    ASSERT_LE(console.row(), Screen::kRows);
    ASSERT_GE(console.col(), 1);
    ASSERT_LE(console.col(), Screen::kCols + 1);
  }
  for (int r = 1; r <= 4; ++r) EXPECT_TRUE(testing_support::CellsAre(s, r, 1, 80, ' '));
}

// Real art from board packets, shown the way the file screens send it.
class ConsoleArt : public ::testing::Test {
 protected:
  testing_support::TempFolder temp;
  Screen screen;
  void SetUp() override {
    screen.locate(1, 1);
    screen.print("TOP");
    screen.setWindow(2, 24);
  }
};

TEST_F(ConsoleArt, AnsiPositionedArtLandsWhereItsSequencesPutIt) {
  std::string art =
      pc::files::readAll(testing_support::corpusPath("sharpqwkreader-tremyen/TMP/HELLO"));
  ConsoleDevice console(screen);
  writeLines(console, art);
  EXPECT_FALSE(screenHoldsEscape(screen));
  EXPECT_TRUE(TextAt(screen, 1, 1, "TOP"));
  // The last line goes to window row 23, and its line end scrolls the window by one:
  // art row r shows on screen row r.
  EXPECT_TRUE(TextAt(screen, 3, 6, "_,-'|`||||||||_\\___", 3, 0));
  EXPECT_TRUE(TextAt(screen, 17, 22, "/", 3, 0));
  EXPECT_TRUE(TextAt(screen, 17, 23, "*", 12, 0));  // bold red
  EXPECT_TRUE(TextAt(screen, 17, 24, "--", 3, 0));  // back to plain cyan
  EXPECT_TRUE(TextAt(screen, 20, 2, "(o)", 3, 0));
}

TEST_F(ConsoleArt, AnsiWelcomeFromAPacketClearsAndColours) {
  std::string packet = testing_support::corpusPath("qwknet/ANSI_DEMO.QWK");
  pc::archive::extract(packet, temp.file("W"), [](std::string_view) {});
  std::string welcome = pc::files::readAll(temp.file("W/WELCOME.ANS"));
  for (int r = 2; r <= 24; ++r) {
    screen.locate(r, 1);
    screen.print("old text");
  }
  ConsoleDevice console(screen);
  writeLines(console, welcome);
  EXPECT_FALSE(screenHoldsEscape(screen));
  EXPECT_TRUE(TextAt(screen, 1, 1, "TOP"));
  EXPECT_TRUE(TextAt(screen, 2, 1, "Welcome to ANSI_DEMO.QWK", 2, 0));
  EXPECT_TRUE(TextAt(screen, 3, 1, "Synthetic ANSI welcome screen", 1, 0));
  EXPECT_TRUE(testing_support::CellsAre(screen, 5, 1, 80, ' '));
}

}  // namespace
