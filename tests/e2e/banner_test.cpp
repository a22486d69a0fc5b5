// The reader's first screen on a real terminal: the title banner's glyphs and colours.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/tmux.h"
#include "support/headless.h"
#include "support/packets.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(TitleBanner, ShowsOnTheTerminalWithItsGlyphsAndColours) {
  testing_support::TempFolder folder;
  folder.write("zoravel.cfg",
               "vi\r\nNONE\r\nALIAS\r\n./packets/\r\nF\r\nL\r\n1\r\n0\r\n5\r\n5\r\n5\r\n");
  fs::create_directory(folder.path() / "packets");
  testing_support::buildPacket("user: PAT RIVERS\nconference 0 Main\n",
                               (folder.path() / "packets" / "ONE.QWK").string());

  e2e::TmuxSession s({.command = {ZORAVEL_READER, "/S"}, .cwd = folder.path()});
  ASSERT_TRUE(s.waitForText("<ENTER> To Select", 20s)) << s.screenText();
  e2e::ColouredScreen c = s.captureWithColours();

  // The blue frame: a full bar on rows 1 and 11, two blocks at each side between.
  for (int col : {1, 40, 80}) {
    EXPECT_EQ(c.glyph(1, col), "█");
    EXPECT_EQ(c.glyph(11, col), "█");
    EXPECT_EQ(c.colour(11, col).foreground, 1);
  }
  for (int row = 2; row <= 10; ++row)
    for (int col : {1, 2, 79, 80}) EXPECT_EQ(c.glyph(row, col), "█") << row << "," << col;
  EXPECT_EQ(c.colour(5, 40).background, 3);  // background 11 shows as cyan

  EXPECT_EQ(c.text(3, 8, 19), "ORLANDA SOFTWARE'S ");
  EXPECT_EQ(c.colour(3, 8).foreground, 15);
  EXPECT_EQ(c.text(3, 27, 18), " * ZORAVEL (tm) * ");
  EXPECT_EQ(c.colour(3, 30).foreground, 5);
  EXPECT_EQ(c.text(7, 29, 21), "ANOTHER PROGRAM FROM:");
  EXPECT_EQ(c.colour(7, 29).foreground, 4);
  EXPECT_EQ(c.colour(9, 12).foreground, 1);
  // The work area below is light grey and the packet list's prompt uses its glyphs.
  EXPECT_EQ(c.colour(13, 60).background, 7);
  EXPECT_NE(s.row(23).find("■"), std::string::npos) << s.screenText();
  s.sendKeys("q");
  EXPECT_TRUE(s.waitForExit(30s)) << s.screenText();
}

}  // namespace
