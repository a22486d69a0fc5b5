// The whole journey of one packet on the real terminal: pick it from the list, answer the
// two questions, reach the main menu and quit; the packet then carries its bookmark.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/demo_session.h"
#include "e2e/tmux.h"
#include "pc/archive/archive.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(PacketJourney, PickingTheDemoPacketAndQuittingLeavesItsBookmarkAndNoWorkDirectory) {
  testing_support::TempFolder folder;
  e2e::prepareDemoFolder(folder.path());

  e2e::TmuxSession s(
      {.command = {ZORAVEL_BINARY_DIR "/src/reader/zoravel", "/S"}, .cwd = folder.path()});
  ASSERT_TRUE(s.waitForText("<Space Bar> to Relist", 20s)) << s.screenText();
  EXPECT_NE(s.row(13).find("DEMO     QWK"), std::string::npos) << s.screenText();
  ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(s, e2e::Headers::Spoken));
  s.sendKeys("q");
  ASSERT_TRUE(s.waitForText("THANK YOU FOR USING", 20s)) << s.screenText();
  ASSERT_TRUE(s.waitForExit(30s)) << s.screenText();

  fs::path unpacked = folder.path() / "unpacked";
  fs::create_directory(unpacked);
  pc::archive::extract((folder.path() / "packets" / "DEMO.QWK").string(), unpacked.string(),
                       [](std::string_view) {});
  EXPECT_TRUE(fs::exists(unpacked / "HEAD.LST"));
  EXPECT_TRUE(fs::exists(unpacked / "NDX.LST"));
  EXPECT_EQ(fs::file_size(unpacked / "HEAD.LST") % 108, 0u);
  EXPECT_FALSE(fs::exists(folder.path() / "ZORAVEL$"));
}

}  // namespace
