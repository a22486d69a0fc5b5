#include "reader/shared/widgets/line_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless.h"

namespace {

using reader::LineOutput;
using reader::LineRoute;
using testing_support::TextAt;

struct Fixture {
  pc::Screen screen;
  pc::ConsoleDevice console{screen};
  LineOutput out{screen, console};
};

struct CodeCase {
  std::string line;
  int col;  // where "x" lands
  int foreground;
  int background;  // as shown: 0-7
};

TEST(ColourCodes, DigitsGiveBackgroundAndForeground) {
  const std::vector<CodeCase> cases = {
      {"@X1Fx", 1, 15, 1},    // bright white on blue
      {"@X9Ex", 1, 30, 1},    // blinking yellow: background 9 shows as blue
      {"@X0ax", 1, 0, 0},     // a lower-case letter counts as 0
      {"@X4Gx", 1, 0, 4},     // so does any other character
      {"@XF0x", 1, 16, 7},    // background 15 blinks black on grey
      {"ab@X2Ex", 3, 14, 2},  // text before the code stays in the old colour
      {"@X1F@X3Cx", 1, 12, 3},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.screen.setColor(7, 0);
    f.out.colourCodeLine(c.line);
    SCOPED_TRACE(c.line);
    EXPECT_TRUE(TextAt(f.screen, 1, c.col, "x", c.foreground, c.background));
  }
}

TEST(ColourCodes, ACodeCutOffAtTheEndCountsMissingDigitsAsZero) {
  for (std::string line : {"ab@X7", "ab@X"}) {
    Fixture f;
    f.out.colourCodeLine(line);
    SCOPED_TRACE(line);
    EXPECT_TRUE(TextAt(f.screen, 1, 1, "ab  ", 7, 0));
    EXPECT_EQ(f.screen.foreground(), 0);
    EXPECT_EQ(f.screen.background(), line == "ab@X7" ? 7 : 0);
    EXPECT_EQ(f.screen.row(), 2);  // the line was ended
  }
}

TEST(ColourCodes, EachPieceTakesTheColourInForceAndTheLastStays) {
  Fixture f;
  f.screen.setColor(3, 1);
  f.out.colourCodeLine("Hello@X0CRed@X07 back");
  f.out.plainLine("next");
  EXPECT_TRUE(TextAt(f.screen, 1, 1, "Hello", 3, 1));
  EXPECT_TRUE(TextAt(f.screen, 1, 6, "Red", 12, 0));
  EXPECT_TRUE(TextAt(f.screen, 1, 9, " back", 7, 0));
  EXPECT_TRUE(TextAt(f.screen, 2, 1, "next", 7, 0));
}

TEST(EscapeRepair, ANonBlankBeforeABracketBecomesTheEscape) {
  struct Case {
    std::string line;
    std::string repaired;
  };
  const std::vector<Case> cases = {
      {"x[1;33mtext", "\x1b[1;33mtext"},
      {"a [b", "a [b"},     // a blank before the bracket stays
      {"ab[", "a\x1b["},    // the bracket itself is the last character
      {"[[1m", "\x1b[1m"},  // a bracket before a bracket is replaced too
      {"abc", "abc"},
      {"x", "x"},
      {"", ""},
      {"\x1b[0m", "\x1b[0m"},
  };
  for (const auto& c : cases) EXPECT_EQ(reader::repairEscapes(c.line), c.repaired) << c.line;
}

TEST(ConsoleLine, RepairsOnlyLinesWithABracketAndKeepsTheFlag) {
  Fixture f;
  EXPECT_FALSE(f.out.escapeWritten());
  f.out.consoleLine("plain words");
  EXPECT_TRUE(f.out.escapeWritten());
  f.out.consoleLine("x[1;33myellow");
  EXPECT_FALSE(f.out.escapeWritten());
  EXPECT_TRUE(TextAt(f.screen, 1, 1, "plain words", 7, 0));
  EXPECT_TRUE(TextAt(f.screen, 2, 1, "yellow", 14, 0));
  f.out.plainLine("after");  // the program's output goes on below the console's
  EXPECT_TRUE(TextAt(f.screen, 3, 1, "after"));
  EXPECT_FALSE(f.out.escapeWritten());  // plain output does not touch the flag
}

TEST(LineDispatch, PicksTheOutputByCodesAndRoute) {
  struct Case {
    std::string name;
    std::string line;
    LineRoute route;
    std::string shown;  // row 1 from column 1
    int foreground;
  };
  const std::vector<Case> cases = {
      {"console for all repairs", "x[1;31mred", LineRoute::kConsoleForAll, "red", 12},
      {"escapes only prints plainly", "x[1;31mred", LineRoute::kConsoleForEscapes, "x[1;31mred", 7},
      {"escapes only sends a real escape", "\x1b[1;32mgreen", LineRoute::kConsoleForEscapes,
       "green", 10},
      {"colour code beats the route", "@X0Bcyan x[1m", LineRoute::kConsoleForAll, "cyan x[1m", 11},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.out.showLine(c.line, c.route);
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(TextAt(f.screen, 1, 1, c.shown, c.foreground));
  }
}

TEST(LineDispatch, ClearScreenLinesLeaveNoTrace) {
  Fixture f;
  f.screen.print("keep");
  f.screen.locate(1, 1);
  for (std::string line : {"@CLS@", "text @CLS@ and @X1F colour"}) {
    f.out.showLine(line, LineRoute::kConsoleForAll);
    EXPECT_TRUE(TextAt(f.screen, 1, 1, "keep"));
    EXPECT_EQ(f.screen.row(), 1);
    EXPECT_EQ(f.screen.col(), 1);
  }
}

TEST(LineDispatch, OnlyTheFirstCodeGetsTheOwedEmptyLine) {
  Fixture f;
  f.out.emptyLineBeforeFirstCode();
  f.out.showLine("one@X0Atwo", LineRoute::kConsoleForEscapes);
  f.out.showLine("three@X0Bfour", LineRoute::kConsoleForEscapes);
  EXPECT_TRUE(testing_support::CellsAre(f.screen, 1, 1, 80, ' '));
  EXPECT_TRUE(TextAt(f.screen, 2, 1, "onetwo"));
  EXPECT_TRUE(TextAt(f.screen, 3, 1, "threefour"));
}

}  // namespace
