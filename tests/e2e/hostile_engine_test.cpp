// The speech engine killed under the reader on the real terminal: the speaking tool fails
// quietly at each pause and the reader goes on reading and quits as usual.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "e2e/tmux.h"
#include "mkqwk_lib/description.h"
#include "mkqwk_lib/packet.h"
#include "pc/speech/background.h"
#include "pc/speech/local_socket.h"
#include "speaker/engine_location.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kDemo = fs::path(ZORAVEL_SOURCE_DIR) / "demo";
const fs::path kSpeaker = ZORAVEL_SPEAKER_BINARY_DIR;
const std::string kCommandBar = "(<┘)Next ■ (R)eply ■ (C)nf ■ (N)ame";

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(EngineKilledUnderTheReader, TheReaderGoesOnReadingAndQuits) {
  testing_support::TempFolder folder;
  fs::path run = folder.path() / "run";
  fs::copy_file(kDemo / "zoravel.cfg", folder.path() / "zoravel.cfg");
  fs::copy_file(kSpeaker / "CTTS.DRV", folder.path() / "CTTS.DRV");
  fs::create_directory(folder.path() / "packets");
  fs::create_directory(folder.path() / "home");
  fs::create_directory(run);
  fs::permissions(run, fs::perms::owner_all);
  mkqwk::writeArchive(mkqwk::parseDescription(fileText(kDemo / "demo-packet.txt")),
                      (folder.path() / "packets" / "DEMO.QWK").string());
  const char* path = std::getenv("PATH");
  e2e::TmuxSession s({.command = {ZORAVEL_READER},
                      .cwd = folder.path(),
                      .env = {{"PATH", kSpeaker.string() + ":" + (path ? path : "/usr/bin:/bin")},
                              {"BLASTER", "A220 I5 D1 H5 T6"},
                              {"HOME", (folder.path() / "home").string()},
                              {"XDG_RUNTIME_DIR", run.string()},
                              {"ZORAVEL_SPEECH_LOG", (folder.path() / "speech.log").string()},
                              {"ZORAVEL_SPEECH_WAV", (folder.path() / "speech.wav").string()}}});
  ASSERT_TRUE(s.waitForText("<Space Bar> to Relist", 20s)) << s.screenText();
  s.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s.waitForText("[S]poken or si[L]ent Headers", 20s)) << s.screenText();
  s.sendKeys("s");
  ASSERT_TRUE(s.waitForText("o(N) or o(F)f", 20s)) << s.screenText();
  s.sendKeys("f");
  ASSERT_TRUE(s.waitForText("ZORAVEL (tm) MAIN MENU", 60s)) << s.screenText();

  std::optional<pc::LocalConnection> engine =
      pc::connectLocal(speaker::engineSocketPath((run / "zoravel").string()));
  ASSERT_TRUE(engine) << "the engine is resident while the reader runs";
  int enginePid = engine->peer().pid;
  engine.reset();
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
