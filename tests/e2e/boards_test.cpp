// What today's boards send and take, on the real terminal: a poll of a live board's packet
// read with the tally of its ballots and answered with W, the vote reaching the reply
// packet as the board's import reads it (support/board_import.h); and the reply packet
// of a CP437 board still read by MultiMail, the peer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "e2e/demo_session.h"
#include "e2e/tmux.h"
#include "pc/archive/archive.h"
#include "support/board_import.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::fileText;

const fs::path kBoardPacket = e2e::boardPacketSource();
const std::string kPoll = "<69559C3C.5533.dove-general@toolazy.synchro.net>";

TEST(BoardJourney, APollIsReadWithItsTallyAndAnsweredWithW) {
  testing_support::TempFolder folder;
  fs::copy_file(e2e::demoSourceFolder() / "zoravel.cfg", folder.path() / "zoravel.cfg");
  ASSERT_NO_FATAL_FAILURE(e2e::putTheBoardPacket(folder.path()));
  fs::path unpacked = folder.path() / "unpacked";
  fs::create_directory(unpacked);
  pc::archive::extract(kBoardPacket.string(), unpacked.string(), [](std::string_view) {});
  std::vector<long long> picks =
      testing_support::countedPicks(fileText(unpacked / "VOTING.DAT"), kPoll, 2);
  long long yes = picks[0], no = picks[1];
  ASSERT_GT(yes + no, 0);

  // "Vote saved" is read while it stays.
  e2e::TmuxSession s(
      {.command = {ZORAVEL_READER, "/S"}, .cwd = folder.path(), .env = {e2e::kLastingTimeScale}});
  ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(s, e2e::Headers::Silent, 60s));
  s.sendKeys("/");
  ASSERT_TRUE(s.waitForText("Text To Search For", 20s)) << s.screenText();
  s.sendKeys("did you drink");
  s.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s.waitForText("MESSAGES HOLDING", 30s)) << s.screenText();
  s.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s.waitForText("BBS Name:", 20s)) << s.screenText();
  s.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s.waitForText("POLL: Are you or did you drink New Year's Eve", 20s))
      << s.screenText();
  EXPECT_TRUE(s.waitForText("1. Yes", 5s)) << s.screenText();
  EXPECT_TRUE(s.waitForText("2. No", 5s)) << s.screenText();
  EXPECT_TRUE(s.waitForText(
      "in this packet: Yes " + std::to_string(yes) + ", No " + std::to_string(no), 5s))
      << s.screenText();

  s.sendKeys("w");
  ASSERT_TRUE(s.waitForText("Vote for (one", 20s)) << s.screenText();
  s.sendKeys("2");
  s.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s.waitForText("Vote saved: No.", 20s)) << s.screenText();
  ASSERT_TRUE(s.waitForText("(<┘)Next ■ (R)eply", 20s)) << s.screenText();
  s.sendKeys("m");
  ASSERT_TRUE(s.waitForText("ZORAVEL (tm) MAIN MENU", 20s)) << s.screenText();
  s.sendKeys("q");
  ASSERT_TRUE(s.waitForExit(60s)) << s.screenText();

  fs::path rep = folder.path() / "rep";
  fs::create_directory(rep);
  pc::archive::extract((folder.path() / "packets" / "hispamsx.rep").string(), rep.string(),
                       [](std::string_view) {});
  testing_support::BoardImport in = testing_support::importReplyPacket(rep.string(), "HISPAMSX");
  EXPECT_TRUE(in.errors.empty()) << in.errors.front();
  ASSERT_EQ(in.votes.size(), 1u);
  EXPECT_EQ(in.votes[0].kind, "votes");
  EXPECT_EQ(in.votes[0].votes, 0x2u);
  EXPECT_EQ(in.votes[0].inReplyTo, kPoll);
}

// The peer finds this reader's reply packet beside the packet and lists the answer in its
// reply area, text and all.
TEST(BoardJourney, MultiMailReadsTheReplyPacketOfACp437Board) {
  if (!fs::exists("/usr/bin/mm")) {
    // As with the corpus: skipped on a contributor's machine, a failure under CI.
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string_view(ci) == "true")
      FAIL() << "MultiMail (mm) is needed under CI and is not installed";
    GTEST_SKIP() << "MultiMail (mm) is not installed";
  }
  testing_support::TempFolder folder;
  e2e::prepareDemoFolderWithLineAddingEditor(folder.path());
  {
    e2e::TmuxSession s({.command = {ZORAVEL_READER, "/S"}, .cwd = folder.path()});
    ASSERT_NO_FATAL_FAILURE(e2e::replyToTheFirstDemoMessage(s));
    ASSERT_NO_FATAL_FAILURE(e2e::leaveFromAMessage(s, 60s));
  }
  // MultiMail's own folders under a home of its own: its first start writes them.
  fs::path home = folder.path() / "mm-home";
  fs::create_directory(home);
  e2e::TmuxSession mm(
      {.command = {"/usr/bin/mm"}, .cwd = folder.path(), .env = {{"HOME", home.string()}}});
  ASSERT_TRUE(mm.waitForText("Edit .mmailrc now?", 20s)) << mm.screenText();
  mm.sendKeys("n");
  mm.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(mm.waitForText("Enter: select packet", 20s)) << mm.screenText();
  fs::copy_file(folder.path() / "packets" / "DEMO.QWK", home / "mmail" / "down" / "DEMO.QWK");
  fs::copy_file(folder.path() / "packets" / "demo.rep", home / "mmail" / "up" / "demo.rep");
  mm.sendKeys("u");  // the list again, with the packet
  ASSERT_TRUE(mm.waitForText("DEMO", 20s)) << mm.screenText();
  mm.sendKeys(e2e::key::Down);
  mm.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(mm.waitForText("Existing replies found", 20s)) << mm.screenText();
  mm.sendKeys(e2e::key::Enter);  // Save: keep them
  ASSERT_TRUE(mm.waitForText("ANSI View", 20s)) << mm.screenText();
  mm.sendKeys(e2e::key::Escape);
  ASSERT_TRUE(mm.waitForText("View bulletins", 20s)) << mm.screenText();
  mm.sendKeys("n");
  ASSERT_TRUE(mm.waitForText("Letters written by you", 20s)) << mm.screenText();
  std::string area = mm.screenText();
  std::size_t replies = area.find("REPLY  Letters written by you");
  ASSERT_NE(replies, std::string::npos) << area;
  std::string counts = area.substr(replies, area.find('\n', replies) - replies);
  EXPECT_NE(counts.find(" 1 "), std::string::npos) << area;
  mm.sendKeys(e2e::key::Up, 2);
  mm.sendKeys(e2e::key::Enter);
  mm.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(mm.waitForText("Added by the editor.", 20s)) << mm.screenText();
  EXPECT_TRUE(mm.waitForText("To: MAREN OKAFOR", 5s)) << mm.screenText();
}

}  // namespace
