#include <gtest/gtest.h>

#include "pc/terminal/screen.h"
#include "pc/text/cp437.h"

namespace {

using pc::Screen;
using namespace pc;

TEST(Cp437Literal, ConvertsGlyphsToSingleBytes) {
  auto text = "(<┘)Next ■ █"_cp;
  EXPECT_EQ(text, std::string_view("(<\xD9)Next \xFE \xDB"));
  EXPECT_EQ(
      "╔═╗║╠╣╚╝┌─┐│└∞Φ≡∙"_cp,
      std::string_view("\xC9\xCD\xBB\xBA\xCC\xB9\xC8\xBC\xDA\xC4\xBF\xB3\xC0\xEC\xE8\xF0\xF9"));
  EXPECT_EQ(cp437ToUtf8("\xFE\xDB"), "■█");
}

TEST(ScreenWindow, PrintingPastTheLastRowScrollsOnlyTheWindow) {
  Screen s;
  s.locate(1, 1);
  s.print("top");
  s.setWindow(12, 24);
  for (int i = 0; i < 14; ++i) s.printLine("line " + std::to_string(i));
  EXPECT_EQ(s.text(1, 1, 3), "top");
  EXPECT_EQ(s.text(12, 1, 6), "line 2");
  EXPECT_EQ(s.text(23, 1, 7), "line 13");
  EXPECT_EQ(s.row(), 24);
}

TEST(ScreenWindow, FullRowOnLastLineLeavesWrapPending) {
  Screen s;
  s.setWindow(12, 24);
  s.locate(24, 1);
  s.print(std::string(80, 'x'));
  EXPECT_EQ(s.text(23, 1, 1), " ");  // nothing scrolled yet
  EXPECT_EQ(s.col(), 81);
  s.print("y");
  EXPECT_EQ(s.text(23, 1, 1), "x");
  EXPECT_EQ(s.text(24, 1, 1), "y");
}

TEST(ScreenColour, BlinkAndHighBackgroundFollowThePcRules) {
  Screen s;
  s.setColor(17, 11);  // blue blinking on background 11, shown as 3
  s.print("a");
  EXPECT_EQ(s.foregroundAt(1, 1), 17);
  EXPECT_EQ(s.backgroundAt(1, 1), 3);
  EXPECT_EQ(s.attrAt(1, 1), 0x80 | 0x30 | 1);
}

TEST(ScreenWindow, ClearClearsOnlyTheWindowInTheCurrentBackground) {
  Screen s;
  s.print("keep");
  s.setWindow(12, 24);
  s.setColor(0, 7);
  s.locate(20, 5);
  s.clear();
  EXPECT_EQ(s.text(1, 1, 4), "keep");
  EXPECT_EQ(s.backgroundAt(12, 1), 7);
  EXPECT_EQ(s.backgroundAt(11, 1), 0);
  EXPECT_EQ(s.row(), 12);
  EXPECT_EQ(s.col(), 1);
}

TEST(ScreenUnicode, ACharacterCp437LacksKeepsItsCodePointBesideItsLookAlike) {
  pc::Screen s;
  s.locate(3, 79);
  s.printUnicode(U'\u201C', '"', false);
  s.printUnicode(U'\u65E5', '?', true);  // no room at column 80: the next row
  s.print("x");
  EXPECT_EQ(s.charAt(3, 79), '"');
  EXPECT_EQ(s.unicodeAt(3, 79), U'\u201C');
  EXPECT_EQ(s.unicodeAt(3, 80), 0u);
  EXPECT_EQ(s.text(4, 1, 3), "??x");
  EXPECT_EQ(s.unicodeAt(4, 1), U'\u65E5');
  EXPECT_EQ(s.unicodeAt(4, 2), pc::kWideRest);
  s.locate(4, 1);
  s.print("ab");  // a byte written over a cell makes it a CP437 cell again
  EXPECT_EQ(s.unicodeAt(4, 1), 0u);
  EXPECT_EQ(s.unicodeAt(4, 2), 0u);
}

}  // namespace
