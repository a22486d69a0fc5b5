// The speech engine killed under the reader on the real terminal: the speaking tool fails
// quietly at each pause and the reader goes on reading and quits as usual.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "e2e/demo_session.h"
#include "e2e/speaking_folder.h"
#include "e2e/tmux.h"
#include "pc/speech/background.h"
#include "pc/speech/local_socket.h"
#include "speaker/engine_location.h"
#include "support/headless.h"
#include "support/reader_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSpeaker = ZORAVEL_SPEAKER_BINARY_DIR;
using testing_support::kCommandBar;

TEST(EngineKilledUnderTheReader, TheReaderGoesOnReadingAndQuits) {
  testing_support::TempFolder folder;
  e2e::SpeakingFolder speech(folder.path());
  e2e::prepareDemoFolder(folder.path());
  // The driver from a card folder named on purpose: none is ever taken from here.
  fs::create_directories(folder.path() / "card" / "DRV");
  fs::copy_file(kSpeaker / "CTTS.DRV", folder.path() / "card" / "DRV" / "CTTS.DRV");
  e2e::Environment env = speech.environment(kSpeaker.string());
  env.emplace_back("SOUND", (folder.path() / "card").string());
  // The goodbye stays on the terminal, however soon the reader ends after it.
  e2e::TmuxSession s(
      {.command = {ZORAVEL_READER}, .cwd = folder.path(), .env = env, .alternateScreen = false});
  ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(s, e2e::Headers::Spoken, 60s));

  int enginePid = speech.enginePid();
  ASSERT_GT(enginePid, 0) << "the engine is resident while the reader runs";
  ASSERT_EQ(::kill(enginePid, SIGKILL), 0);

  s.sendKeys("c");
  ASSERT_TRUE(s.waitForText("Conf # to Scan:", 20s)) << s.screenText();
  s.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s.waitForText(kCommandBar, 20s)) << s.screenText();
  s.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s.waitForText("FIRST MESSAGE", 20s)) << s.screenText();
  ASSERT_TRUE(s.waitForText(kCommandBar, 20s)) << s.screenText();
  s.sendKeys("q");
  ASSERT_TRUE(s.waitForText("THANK YOU FOR USING", 20s)) << s.screenText();
  ASSERT_TRUE(s.waitForExit(30s)) << s.screenText();
  EXPECT_FALSE(fs::exists(folder.path() / "ZORAVEL$"));
}

}  // namespace
