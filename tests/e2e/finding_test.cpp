// Finding mail in a real board's packet on the real terminal, with speech: a phrase found
// by the text search, the message it answers, and the answers to that one as a tree. The
// engine writes what it says to a log, which tells where the user is at each step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/demo_session.h"
#include "e2e/speaking_folder.h"
#include "e2e/tmux.h"
#include "pc/speech/background.h"
#include "pc/speech/local_socket.h"
#include "speaker/engine_location.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSpeaker = ZORAVEL_SPEAKER_BINARY_DIR;

using testing_support::fileText;

class FindingInABoardPacket : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(e2e::demoSourceFolder() / "zoravel.cfg", folder.path() / "zoravel.cfg");
    ASSERT_NO_FATAL_FAILURE(e2e::putTheBoardPacket(folder.path()));
    fs::copy_file(kSpeaker / "CTTS.DRV", folder.path() / "CTTS.DRV");
    // "No Matches Found" is a notice: read at the pace that keeps it up long enough.
    e2e::Environment env = speech.environment(kSpeaker.string());
    env.push_back(e2e::kLastingTimeScale);
    s.emplace(e2e::TmuxOptions{.command = {ZORAVEL_READER}, .cwd = folder.path(), .env = env});
  }

  void TearDown() override {
    int pid = speech.enginePid();
    if (pid > 0 && s) {
      s->sendKeys("q");
      s->waitForExit(30s);
    }
    if (pid > 0 && pc::processAlive(pid)) pc::endProcessNow(pid);
  }

  // The log since `from` bytes holds the text.
  bool said(const std::string& text, std::size_t from = 0) {
    return e2e::waitUntil([&] {
      std::string now = fs::exists(log) ? fileText(log) : "";
      return now.size() > from && now.find(text, from) != std::string::npos;
    });
  }
  std::size_t saidSoFar() { return fs::exists(log) ? fileText(log).size() : 0; }

  testing_support::TempFolder folder;
  e2e::SpeakingFolder speech{folder.path()};
  fs::path log = speech.log;
  std::optional<e2e::TmuxSession> s;
};

TEST_F(FindingInABoardPacket, APhraseFoundThenTheChainFollowedUpAndDown) {
  ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(*s, e2e::Headers::Silent, 60s));

  s->sendKeys("/");
  ASSERT_TRUE(s->waitForText("Text To Search For", 20s)) << s->screenText();
  s->sendKeys("GRILLED hot dog");
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("MESSAGES HOLDING", 20s)) << s->screenText();
  EXPECT_NE(s->row(13).find("7744"), std::string::npos) << s->screenText();
  EXPECT_NE(s->row(13).find("Accession"), std::string::npos) << s->screenText();
  EXPECT_NE(s->row(13).find("grilled hot dog"), std::string::npos) << s->screenText();
  ASSERT_TRUE(said("messages hold grilled hot dog")) << fileText(log);

  s->sendKeys(e2e::key::Enter);  // read it: the board block comes first in a run
  ASSERT_TRUE(s->waitForText("BBS Name:", 20s)) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("Message #: 7744", 20s)) << s->screenText();

  std::size_t before = saidSoFar();
  s->sendKeys("<");  // up the chain
  ASSERT_TRUE(s->waitForText("Message #: 7728", 20s)) << s->screenText();
  EXPECT_TRUE(said("answers message 7728 by phigan", before)) << fileText(log);

  before = saidSoFar();
  s->sendKeys(">");  // and down again, as a tree
  ASSERT_TRUE(s->waitForText("ANSWERS TO MESSAGE 7728", 20s)) << s->screenText();
  EXPECT_NE(s->row(13).find("7744"), std::string::npos) << s->screenText();
  EXPECT_NE(s->row(14).find("7745"), std::string::npos) << s->screenText();
  EXPECT_NE(s->row(14).find("└"), std::string::npos) << s->screenText();
  EXPECT_TRUE(said("in the chain of message 7728 by phigan", before)) << fileText(log);

  before = saidSoFar();
  s->sendKeys(e2e::key::Down);
  EXPECT_TRUE(said("message 7745 by phigan", before)) << fileText(log);
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("Message #: 7745", 20s)) << s->screenText();
}

// Typed on the real terminal: a capital CP437 lacks (Ó) still finds the board's small ó,
// and a phrase of characters CP437 lacks finds nothing, though the packet holds "???".
TEST_F(FindingInABoardPacket, APhraseIsComparedAsTypedOnTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(*s, e2e::Headers::Silent, 60s));

  s->sendKeys("/");
  ASSERT_TRUE(s->waitForText("Text To Search For", 20s)) << s->screenText();
  s->sendKeys("FLORIANÓPOLIS");
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("MESSAGES HOLDING", 20s)) << s->screenText();
  EXPECT_NE(s->row(13).find("Florianópolis"), std::string::npos) << s->screenText();
  s->sendKeys("q");

  s->sendKeys("/");
  ASSERT_TRUE(s->waitForText("Text To Search For", 20s)) << s->screenText();
  s->sendKeys("한국어");
  s->sendKeys(e2e::key::Enter);
  EXPECT_TRUE(s->waitForText("No Matches Found", 20s)) << s->screenText();
}

}  // namespace
