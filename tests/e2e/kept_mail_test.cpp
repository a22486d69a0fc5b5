// Mail kept across packets, on the real terminal with speech: two packets of one board
// opened one after the other, a phrase only the first holds found from the second and
// read, the chain followed to the first packet's message it answers, and a sender hidden
// from the next opening on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "e2e/demo_session.h"
#include "e2e/speaking_folder.h"
#include "e2e/tmux.h"
#include "mailstore/mailstore.h"
#include "mkqwk_lib/description.h"
#include "mkqwk_lib/packet.h"
#include "pc/speech/background.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::fileText;

const fs::path kSpeaker = ZORAVEL_SPEAKER_BINARY_DIR;

// Last week's packet: a question and its answer.
const char* const kFirstPacket = R"(door: 0,HOMEBBS
date: 01-02-2027,10:00:00
conference 0 Main Board
message
  number: 100
  from: ANNA
  subject: Garden plans
  text: Tomato seedlings are ready at the mill.
  headers <<H
Message-ID: <100@home>
H
message
  number: 101
  from: BORIS
  subject: Re: Garden plans
  reference: 100
  text: Which river mill do you mean?
  headers <<H
Message-ID: <101@home>
In-Reply-To: <100@home>
H
)";

// This week's: Anna writes again, and someone answers last week's question.
const char* const kSecondPacket = R"(door: 0,HOMEBBS
date: 01-09-2027,10:00:00
conference 0 Main Board
message
  number: 140
  from: DMITRI
  subject: Re: Garden plans
  reference: 101
  text: The north one, past the bridge.
message
  number: 141
  from: ANNA
  subject: Beans
  text: Bean poles wanted.
)";

class KeptMail : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(e2e::demoSourceFolder() / "zoravel.cfg", folder.path() / "zoravel.cfg");
    fs::create_directory(folder.path() / "packets");
    fs::copy_file(kSpeaker / "CTTS.DRV", folder.path() / "CTTS.DRV");
  }

  void TearDown() override {
    if (s) {
      s->sendKeys("q");
      s->waitForExit(30s);
    }
    int pid = speech.enginePid();
    if (pid > 0 && pc::processAlive(pid)) pc::endProcessNow(pid);
  }

  // The board's packet in the packet folder, then the reader opening it.
  void open(const char* description) {
    fs::remove(folder.path() / "packets" / "HOMEBBS.QWK");
    mkqwk::writeArchive(mkqwk::parseDescription(description),
                        (folder.path() / "packets" / "HOMEBBS.QWK").string());
    s.emplace(
        e2e::TmuxOptions{.command = {ZORAVEL_READER}, .cwd = folder.path(), .env = environment()});
    ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(*s, e2e::Headers::Silent, 60s));
  }

  void quit() {
    s->sendKeys("q");
    ASSERT_TRUE(s->waitForExit(30s)) << s->screenText();
    s.reset();
  }

  e2e::Environment environment() {
    e2e::Environment env = speech.environment(kSpeaker.string());
    env.emplace_back("XDG_DATA_HOME", data.string());
    // The journey reads notices ("No Matches Found"): at a pace that keeps them up.
    env.push_back(e2e::kLastingTimeScale);
    return env;
  }

  bool said(const std::string& text, std::size_t from = 0) {
    return e2e::waitUntil([&] {
      std::string now = fs::exists(speech.log) ? fileText(speech.log) : "";
      return now.size() > from && now.find(text, from) != std::string::npos;
    });
  }
  std::size_t saidSoFar() { return fs::exists(speech.log) ? fileText(speech.log).size() : 0; }

  testing_support::TempFolder folder;
  e2e::SpeakingFolder speech{folder.path()};
  fs::path data = folder.path() / "data";
  std::optional<e2e::TmuxSession> s;
};

TEST_F(KeptMail, LastWeeksMailIsFoundReadAndFollowedAndASenderHiddenNextTime) {
  ASSERT_NO_FATAL_FAILURE(open(kFirstPacket));
  ASSERT_NO_FATAL_FAILURE(quit());  // the reader waits for its mail to be kept
  EXPECT_TRUE(fs::exists(data / "zoravel" / "mail.db"));

  ASSERT_NO_FATAL_FAILURE(open(kSecondPacket));
  std::size_t beforeSearch = saidSoFar();
  s->sendKeys("/");
  ASSERT_TRUE(s->waitForText("Text To Search For", 20s)) << s->screenText();
  // Typed once the prompt is heard: keys typed while it is said are dropped.
  ASSERT_TRUE(said("text to search for", beforeSearch)) << fileText(speech.log);
  s->sendKeys("RIVER mill");
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("Search (T)his Packet Or (A)ll Your Mail?", 20s)) << s->screenText();
  EXPECT_TRUE(said("search this packet or all your mail")) << fileText(speech.log);
  s->sendKeys("a");
  ASSERT_TRUE(s->waitForText("IN ALL YOUR MAIL", 20s)) << s->screenText();
  EXPECT_NE(s->row(13).find("101"), std::string::npos) << s->screenText();
  EXPECT_NE(s->row(13).find("[HOMEBBS 01-02-2027]"), std::string::npos) << s->screenText();
  EXPECT_EQ(s->row(14).find("100"), std::string::npos) << s->screenText();  // no "river" there

  s->sendKeys(e2e::key::Enter);  // read it: the board block comes first in a run
  ASSERT_TRUE(s->waitForText("BBS Name:", 20s)) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("Message #: 101", 20s)) << s->screenText();
  EXPECT_TRUE(s->waitForText("Kept mail from HOMEBBS, packet of 01-02-2027")) << s->screenText();
  EXPECT_TRUE(s->waitForText("Which river mill do you mean?")) << s->screenText();

  // Down the chain: this week's answer, read from this packet, so not marked.
  s->sendKeys(">");
  ASSERT_TRUE(s->waitForText("ANSWERS TO MESSAGE 101 BY BORIS", 20s)) << s->screenText();
  EXPECT_NE(s->row(13).find("140"), std::string::npos) << s->screenText();
  EXPECT_EQ(s->row(13).find("[HOMEBBS"), std::string::npos) << s->screenText();
  s->sendKeys(e2e::key::Escape);
  ASSERT_TRUE(s->waitForText("Message #: 101", 20s)) << s->screenText();

  std::size_t before = saidSoFar();
  s->sendKeys("<");  // up the chain, into last week's packet
  ASSERT_TRUE(s->waitForText("Message #: 100", 20s)) << s->screenText();
  EXPECT_TRUE(s->waitForText("Tomato seedlings are ready")) << s->screenText();
  EXPECT_TRUE(said("answers message 100 by anna, kept mail from homebbs", before))
      << fileText(speech.log);

  before = saidSoFar();
  s->sendKeys("k");
  ASSERT_TRUE(s->waitForText("Filter: (H)ide Or (W)atch", 20s)) << s->screenText();
  s->sendKeys("h");
  ASSERT_TRUE(s->waitForText("(S)ender, S(U)bject Or (T)hread?", 20s)) << s->screenText();
  s->sendKeys("s");
  ASSERT_TRUE(s->waitForText("ANNA HIDDEN FROM THE NEXT OPENING ON", 20s)) << s->screenText();
  ASSERT_NO_FATAL_FAILURE(quit());

  ASSERT_NO_FATAL_FAILURE(open(kSecondPacket));
  EXPECT_TRUE(s->waitForText("1 message hidden by your filters", 20s)) << s->screenText();
  EXPECT_TRUE(said("1 message hidden by your filters")) << fileText(speech.log);
  // Neither this packet nor the archive shows her message any more.
  beforeSearch = saidSoFar();
  s->sendKeys("/");
  ASSERT_TRUE(s->waitForText("Text To Search For", 20s)) << s->screenText();
  // Typed once the prompt is heard: keys typed while it is said are dropped.
  ASSERT_TRUE(said("text to search for", beforeSearch)) << fileText(speech.log);
  s->sendKeys("bean poles");
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("Search (T)his Packet Or (A)ll Your Mail?", 20s)) << s->screenText();
  s->sendKeys("a");
  EXPECT_TRUE(s->waitForText("No Matches Found", 20s)) << s->screenText();
  ASSERT_NO_FATAL_FAILURE(quit());

  // The board's mail taken out again, from the command line.
  std::string command = "XDG_DATA_HOME='" + data.string() +
                        "' " ZORAVEL_BINARY_DIR "/src/reader/zoravel --forget homebbs 2>&1";
  std::string said;
  if (FILE* out = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, out)) said += buffer;
    EXPECT_EQ(pclose(out), 0) << said;
  }
  EXPECT_EQ(said, "4 messages of HOMEBBS taken out of the archive\n");
  mailstore::Archive archive((data / "zoravel" / "mail.db").string());
  EXPECT_EQ(archive.messageCount(), 0);
  EXPECT_TRUE(archive.passesIntegrityCheck());
}

}  // namespace
