// The whole journey of one packet on the real terminal: pick it from the list, answer the
// two questions, reach the main menu and quit; the packet then carries its bookmark.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

  // The goodbye stays on the terminal, however soon the reader ends after it.
  e2e::TmuxSession s(
      {.command = {ZORAVEL_READER, "/S"}, .cwd = folder.path(), .alternateScreen = false});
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

// A real packet of the corpus whose message file was never kept, zipped from its files
// as the board sent it.
void zipCorpusFolder(const std::string& relative, const fs::path& packet) {
  fs::path from = fs::path(ZORAVEL_CORPUS_DIR) / relative;
  if (!fs::is_directory(from)) GTEST_SKIP() << "corpus missing: " << from;
  std::vector<std::pair<std::string, std::string>> entries;
  for (const fs::directory_entry& e : fs::directory_iterator(from))
    entries.emplace_back(e.path().filename().string(), testing_support::fileText(e.path()));
  pc::archive::create(packet.string(), entries);
}

// Each broken packet is said to be unreadable and the list comes back; the demo packet
// beside them still opens.
TEST(PacketJourney, BrokenCorpusPacketsGoBackToTheListAndTheOthersStayReadable) {
  testing_support::TempFolder folder;
  e2e::prepareDemoFolder(folder.path());
  ASSERT_NO_FATAL_FAILURE(
      zipCorpusFolder("sharpqwkreader-tremyen/TMP", folder.path() / "packets" / "ABUTRE2.QWK"));
  ASSERT_NO_FATAL_FAILURE(
      zipCorpusFolder("pyqwk-textindex/test_unzipped", folder.path() / "packets" / "BENDEN.QWK"));

  // The goodbye stays on the terminal, however soon the reader ends after it; the notice of
  // a packet that cannot be read lasts long enough to be seen.
  e2e::TmuxSession s({.command = {ZORAVEL_READER, "/S"},
                      .cwd = folder.path(),
                      .env = {e2e::kLastingTimeScale},
                      .alternateScreen = false});
  for (const char* broken : {"ABUTRE2.QWK", "BENDEN.QWK"}) {
    SCOPED_TRACE(broken);
    ASSERT_TRUE(s.waitForText("<Space Bar> to Relist", 20s)) << s.screenText();
    EXPECT_EQ(s.row(13).substr(0, 12), "ABUTRE2  QWK") << s.screenText();
    if (std::string(broken) == "BENDEN.QWK") s.sendKeys(e2e::key::Right);
    ASSERT_NO_FATAL_FAILURE(e2e::answerDemoQuestions(s, e2e::Headers::Spoken));
    ASSERT_TRUE(
        s.waitForText(std::string(broken) + " CANNOT BE READ (File not found: MESSAGES.DAT)", 30s))
        << s.screenText();
  }
  ASSERT_TRUE(s.waitForText("<Space Bar> to Relist", 20s)) << s.screenText();
  s.sendKeys(e2e::key::Down);
  ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(s, e2e::Headers::Spoken));
  s.sendKeys("q");
  ASSERT_TRUE(s.waitForText("THANK YOU FOR USING", 20s)) << s.screenText();
}

}  // namespace
