// The real terminal, seen through tmux: the probe draws a known screen and echoes keys.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "e2e/tmux.h"

namespace {

using e2e::Key;
using e2e::TmuxSession;
namespace key = e2e::key;

constexpr const char* kProbe = ZORAVEL_SCREEN_PROBE;

TmuxSession startProbe(int cols = 80, int rows = 25) {
  return TmuxSession({.command = {kProbe}, .cols = cols, .rows = rows});
}

class ProbeScreen : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(probe.waitForText("READY")) << probe.screenText(); }
  TmuxSession probe{{.command = {kProbe}}};
};

TEST_F(ProbeScreen, ShowsEachCp437CodeAsItsGlyph) {
  struct Case {
    int code;
    const char* glyph;
  };
  const Case cases[] = {{254, "■"}, {219, "█"}, {201, "╔"}, {205, "═"}, {186, "║"}, {236, "∞"},
                        {232, "Φ"}, {240, "≡"}, {249, "∙"}, {217, "┘"}, {1, "☺"},   {127, "⌂"},
                        {130, "é"}, {65, "A"},  {0, " "},   {255, " "}};
  e2e::ColouredScreen screen = probe.captureWithColours();
  for (const Case& c : cases)
    EXPECT_EQ(screen.glyph(2 + c.code / 16, 1 + c.code % 16), c.glyph) << "code " << c.code;
  EXPECT_EQ(screen.text(14, 1, 16), "└┴┬├─┼╞╟╚╔╩╦╠═╬╧");
}

TEST_F(ProbeScreen, ShowsTheSixteenPcColoursOnTheEightBackgrounds) {
  e2e::ColouredScreen screen = probe.captureWithColours();
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < 16; ++foreground) {
      const e2e::CellColour& c = screen.colour(2 + background, 21 + foreground);
      EXPECT_EQ(c.foreground, foreground) << foreground << " on " << background;
      EXPECT_EQ(c.background, background) << foreground << " on " << background;
      EXPECT_FALSE(c.blink);
    }
  const e2e::CellColour& blinking = screen.colour(11, 21);
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(blinking.foreground, 14);
  EXPECT_EQ(blinking.background, 1);
  EXPECT_EQ(screen.text(11, 21, 5), "BLINK");
}

// A character CP437 lacks is drawn as itself, a wide one over its two cells.
TEST_F(ProbeScreen, ShowsCharactersCp437LacksInCellsOfTheirOwn) {
  EXPECT_EQ(probe.row(13).substr(probe.row(13).find("S")), "S\u00E3o \u201Cx\u201D \u65E5\u672C|")
      << probe.screenText();
}

TEST_F(ProbeScreen, DecodesKeysAsThePcKeyboardGivesThem) {
  struct Case {
    std::variant<Key, const char*> press;
    const char* shown;
  };
  const Case cases[] = {
      {key::Up, "KEY 0+72"},    {key::Down, "KEY 0+80"},   {key::Left, "KEY 0+75"},
      {key::Right, "KEY 0+77"}, {key::PageUp, "KEY 0+73"}, {key::PageDown, "KEY 0+81"},
      {key::Home, "KEY 0+71"},  {key::End, "KEY 0+79"},    {key::Delete, "KEY 0+83"},
      {key::F1, "KEY 0+59"},    {key::F2, "KEY 0+60"},     {key::F10, "KEY 0+68"},
      {key::Enter, "KEY 13"},   {key::Backspace, "KEY 8"}, {key::Escape, "KEY 27"},
      {key::Tab, "KEY 9"},      {"a", "KEY 97"},           {"Z", "KEY 90"},
      {";", "KEY 59"},          {"é", "KEY 130"},
  };
  int count = 0;
  for (const Case& c : cases) {
    if (auto* k = std::get_if<Key>(&c.press))
      probe.sendKeys(*k);
    else
      probe.sendKeys(std::get<const char*>(c.press));
    std::string expected = std::to_string(++count) + ": " + c.shown;
    ASSERT_TRUE(probe.waitForText(expected)) << "waiting for " << expected << "\n" << probe.row(25);
  }
}

TEST_F(ProbeScreen, HandsTheTerminalToAProgramAndRedrawsAfterwards) {
  probe.sendKeys("!");
  ASSERT_TRUE(probe.waitForText("SUSPENDED: type a line")) << probe.screenText();
  probe.sendKeys("hello");
  probe.sendKeys(key::Enter);
  ASSERT_TRUE(probe.waitForTextGone("SUSPENDED")) << probe.screenText();
  ASSERT_TRUE(probe.waitForText("SCREEN PROBE")) << probe.screenText();
  e2e::ColouredScreen screen = probe.captureWithColours();
  EXPECT_EQ(screen.glyph(2 + 254 / 16, 1 + 254 % 16), "■");
  EXPECT_EQ(screen.colour(3, 21 + 14).foreground, 14);
  probe.sendKeys(key::Up);
  EXPECT_TRUE(probe.waitForText("1: KEY 0+72")) << probe.row(25);
}

TEST_F(ProbeScreen, TonesLeaveTheScreenAsItWas) {
  std::string before = probe.screenText();
  probe.sendKeys("t");
  ASSERT_TRUE(probe.waitForText("TONES PLAYED")) << probe.screenText();
  std::string after = probe.screenText();
  EXPECT_EQ(after.substr(0, after.find("TONES")), before.substr(0, before.find("READY")))
      << "nothing but the probe's own line changed";
}

TEST_F(ProbeScreen, EndsOnQ) {
  probe.sendKeys("q");
  ASSERT_TRUE(probe.waitForExit());
  EXPECT_EQ(probe.exitStatus(), 0);
}

TEST(TerminalFallbacks, WithoutAUtf8LocaleGlyphsShowAsAsciiLookAlikes) {
  TmuxSession probe({.command = {kProbe}, .env = {{"LC_ALL", "C"}, {"LANG", "C"}}});
  ASSERT_TRUE(probe.waitForText("READY")) << probe.screenText();
  EXPECT_EQ(probe.row(14), "++++-++++++++=++") << probe.screenText();  // 192-207: box pieces
  EXPECT_EQ(probe.row(15).substr(0, 16), "+++++++++++#####");          // 208-223: blocks
  EXPECT_EQ(probe.row(10).substr(0, 16), "CueaaaaceeeiiiAA");          // 128-143: letters
  EXPECT_EQ(probe.row(13).substr(20), "Sao \"x\" ????|");              // characters CP437 lacks
}

TEST(TerminalFallbacks, OnAnEightColourTerminalBrightForegroundsShowBold) {
  TmuxSession probe({.command = {kProbe}, .env = {{"TERM", "xterm"}}});
  ASSERT_TRUE(probe.waitForText("READY")) << probe.screenText();
  e2e::ColouredScreen screen = probe.captureWithColours();
  for (int background : {0, 1, 7})
    for (int foreground = 0; foreground < 16; ++foreground) {
      const e2e::CellColour& c = screen.colour(2 + background, 21 + foreground);
      EXPECT_EQ(c.foreground, foreground & 7) << foreground << " on " << background;
      EXPECT_EQ(c.bold, foreground >= 8) << foreground << " on " << background;
      EXPECT_EQ(c.background, background) << foreground << " on " << background;
    }
}

// The rows of the pane that hold text, joined by blanks: a line broken to fit narrow rows.
std::string joinedText(const TmuxSession& session) {
  std::string joined;
  for (const std::string& row : session.capture())
    if (!row.empty()) joined += (joined.empty() ? "" : " ") + row;
  return joined;
}

TEST(TerminalSize, TooSmallTerminalSaysSoUntilItIsLargeEnough) {
  TmuxSession probe = startProbe(60, 20);
  ASSERT_TRUE(probe.waitForText("60x20.")) << probe.screenText();
  EXPECT_EQ(joinedText(probe), "ZORAVEL needs a terminal of at least 80 x 25; this one is 60x20.");
  EXPECT_EQ(probe.screenText().find("SCREEN PROBE"), std::string::npos);
  probe.resize(80, 25);
  ASSERT_TRUE(probe.waitForText("SCREEN PROBE")) << probe.screenText();
  EXPECT_TRUE(probe.waitForTextGone("needs a terminal")) << probe.screenText();
  probe.resize(70, 25);
  ASSERT_TRUE(probe.waitForText("this one is 70x25.")) << probe.screenText();
  probe.resize(100, 30);
  ASSERT_TRUE(probe.waitForText("SCREEN PROBE")) << probe.screenText();
  // Centred: 2 rows above and 10 columns left of the screen stay empty.
  EXPECT_EQ(probe.captureWithColours().glyph(2 + 2 + 219 / 16, 10 + 1 + 219 % 16), "█");
}

TEST(TerminalSize, ALargerTerminalShowsTheScreenCentred) {
  TmuxSession probe = startProbe(120, 41);
  ASSERT_TRUE(probe.waitForText("SCREEN PROBE")) << probe.screenText();
  // (41 - 25) / 2 = 8 rows above, (120 - 80) / 2 = 20 columns to the left.
  e2e::ColouredScreen shown = probe.captureWithColours();
  EXPECT_EQ(shown.glyph(8 + 2 + 219 / 16, 20 + 1 + 219 % 16), "█");
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(probe.row(row), "") << row;
  probe.sendKeys("a");
  ASSERT_TRUE(probe.waitForText("1: KEY 97")) << probe.screenText();
  EXPECT_EQ(probe.row(8 + 25).find("1: KEY 97"), 20u) << probe.screenText();
}

TEST(TerminalSize, CtrlCEndsTheWaitForALargerTerminalAndRestoresIt) {
  TmuxSession probe(
      {.command = {"/bin/sh", "-c", "\"$0\"; stty -a", kProbe}, .cols = 60, .rows = 20});
  ASSERT_TRUE(probe.waitForText("60x20.")) << probe.screenText();
  probe.sendKeys(key::CtrlC);
  ASSERT_TRUE(probe.waitForExit()) << probe.screenText();
  std::string shown = probe.screenText();
  EXPECT_NE(shown.find(" icanon"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("-icanon"), std::string::npos) << shown;
}

TEST(TerminalRestore, AnExceptionPastTheTerminalLeavesItRestoredForTheReport) {
  // The shell reports the terminal's modes after the probe has ended.
  TmuxSession probe({.command = {"/bin/sh", "-c", "\"$0\"; stty -a", kProbe}});
  ASSERT_TRUE(probe.waitForText("READY")) << probe.screenText();
  probe.sendKeys("x");
  ASSERT_TRUE(probe.waitForExit()) << probe.screenText();
  std::string shown = probe.screenText();
  EXPECT_NE(shown.find("fatal: probe stopped on request"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" icanon"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("-icanon"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("-echo "), std::string::npos) << shown;
}

}  // namespace
