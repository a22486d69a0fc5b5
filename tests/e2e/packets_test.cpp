// The whole journey of one packet on the real terminal: pick it from the list, answer the
// two questions, reach the main menu and quit; the packet then carries its bookmark.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/tmux.h"
#include "mkqwk_lib/description.h"
#include "mkqwk_lib/packet.h"
#include "pc/archive.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(PacketJourney, PickingTheDemoPacketAndQuittingLeavesItsBookmarkAndNoWorkDirectory) {
  testing_support::TempFolder folder;
  fs::path demo = fs::path(ZORAVEL_SOURCE_DIR) / "demo";
  fs::copy_file(demo / "zoravel.cfg", folder.path() / "zoravel.cfg");
  fs::create_directory(folder.path() / "packets");
  mkqwk::writeArchive(mkqwk::parseDescription(fileText(demo / "demo-packet.txt")),
                      (folder.path() / "packets" / "DEMO.QWK").string());

  e2e::TmuxSession s(
      {.command = {ZORAVEL_BINARY_DIR "/src/reader/zoravel", "/S"}, .cwd = folder.path()});
  ASSERT_TRUE(s.waitForText("<Space Bar> to Relist", 20s)) << s.screenText();
  EXPECT_NE(s.row(13).find("DEMO     QWK"), std::string::npos) << s.screenText();
  s.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s.waitForText("[S]poken or si[L]ent Headers", 20s)) << s.screenText();
  s.sendKeys("s");
  ASSERT_TRUE(s.waitForText("o(N) or o(F)f", 20s)) << s.screenText();
  s.sendKeys("f");
  ASSERT_TRUE(s.waitForText("ZORAVEL (tm) MAIN MENU", 30s)) << s.screenText();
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
