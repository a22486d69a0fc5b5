// The reader speaking through the user's own speech-dispatcher, on the real terminal:
// a service of the test's own hears every text, in order and with its language; a key
// cancels what it speaks. Without the service, the reader says why and offers its own
// engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "e2e/speaking_folder.h"
#include "e2e/speech_service.h"
#include "e2e/tmux.h"
#include "support/config_text.h"
#include "support/headless.h"
#include "support/packets.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::Heard;
using e2e::waitUntil;

const fs::path kSpeaker = ZORAVEL_SPEAKER_BINARY_DIR;

// Spoken headers, no automatic cycle, the language voices on; `later` the items after 12.
std::string config(const std::string& later = "") {
  return testing_support::configText({.editor = "nano",
                                      .alias = "Sparky",
                                      .packets = "./packets/",
                                      .headers = "S",
                                      .later = "1\n" + later});
}

// A long message in the main conference, so its page is still spoken when a key comes,
// and a short one in a conference of Spanish.
const std::string kPacket = R"(board: Harbor Lights BBS
door: 0,HARBOR
date: 03-14-1995,19:42:00
user: PAT RIVERS
conference 0 Main Board
conference 1 Local [ES] Noticias

message
  conference: 0
  number: 101
  to: ALL
  from: MAREN OKAFOR
  subject: Swap meet
  text <<END
The swap meet is on Saturday.
Bring your old modems.
Ken trades keyboards.
Lena brings coffee.
The doors open at eight.
Parking is behind the hall.
Tables cost nothing.
The last line of the long page.
END

message
  conference: 1
  number: 7
  to: ALL
  from: JUAN PEREZ
  subject: Hola
  text <<END
Buenos dias a todos.
END
)";

// Where `text` was first heard from `from` on; the end when it was not.
std::size_t heardAt(const std::vector<Heard>& heard, const std::string& text,
                    std::size_t from = 0) {
  for (std::size_t i = from; i < heard.size(); ++i)
    if (heard[i].text.find(text) != std::string::npos) return i;
  return heard.size();
}

std::string listed(const std::vector<Heard>& heard) {
  std::string text;
  for (const Heard& h : heard)
    text += h.language + "\t" + h.text + "\t" + h.voice + (h.ended ? "" : "  (cancelled)") + "\n";
  return text;
}

class DispatcherSpeech : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(folder.path() / "packets");
    testing_support::buildPacket(kPacket, (folder.path() / "packets" / "HARBOR.QWK").string());
  }

  void start(const e2e::Environment& added) {
    e2e::Environment env = speech.environment(kSpeaker.string());
    env.insert(env.end(), added.begin(), added.end());
    s.emplace(e2e::TmuxOptions{.command = {ZORAVEL_READER}, .cwd = folder.path(), .env = env});
  }

  bool heard(const std::string& text, std::size_t from = 0) {
    return waitUntil([&] {
      std::vector<Heard> all = service.heard();
      return heardAt(all, text, from) < all.size();
    });
  }

  void TearDown() override { speech.endEngine(); }

  testing_support::TempFolder folder;
  e2e::SpeakingFolder speech{folder.path()};
  e2e::SpeechService service{folder.path()};
  std::optional<e2e::TmuxSession> s;
};

TEST_F(DispatcherSpeech, EveryTextReachesTheServiceInOrderAndAKeyCancelsIt) {
  folder.write("zoravel.cfg", config());
  ASSERT_TRUE(service.start()) << service.serviceLog();
  start({{"ZORAVEL_SPEECH", "speech-dispatcher"}, {"SPEECHD_ADDRESS", service.address()}});
  ASSERT_TRUE(s->waitForText("<ENTER> To Select", 20s)) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(heard("zora-vel main menu")) << listed(service.heard());
  ASSERT_TRUE(s->waitForText("ZORAVEL (tm) MAIN MENU")) << s->screenText();

  // Read everything; a key while the long page is spoken cancels the text being spoken,
  // and the main menu it asks for is heard next.
  s->sendKeys("c");
  ASSERT_TRUE(heard("conference number to scan")) << listed(service.heard());
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(heard("total messages")) << listed(service.heard());
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(heard("ken trades keyboards.")) << listed(service.heard());
  std::size_t menusBefore = 0;
  for (const Heard& h : service.heard()) menusBefore += h.text == "zora-vel main menu" ? 1 : 0;
  s->sendKeys("m");
  ASSERT_TRUE(waitUntil([&] {
    std::size_t menus = 0;
    for (const Heard& h : service.heard()) menus += h.text == "zora-vel main menu" ? 1 : 0;
    return menus > menusBefore;
  })) << listed(service.heard());

  std::vector<Heard> all = service.heard();
  std::size_t welcome = heardAt(all, "welcome! to Or-landa software's zora-vel, pat");
  std::size_t menu = heardAt(all, "zora-vel main menu", welcome);
  std::size_t page = heardAt(all, "the swap meet is on saturday.", menu);
  std::size_t menuAgain = heardAt(all, "zora-vel main menu", page);
  ASSERT_LT(welcome, menu) << listed(all);
  ASSERT_LT(menu, page) << listed(all);
  ASSERT_LT(page, menuAgain) << listed(all);
  EXPECT_EQ(heardAt(all, "the last line of the long page."), all.size()) << listed(all);
  EXPECT_FALSE(all[menuAgain - 1].ended) << "the text the key came in was cancelled\n"
                                         << listed(all);
  // The user's own voice: none of ours set.
  for (const Heard& h : all) {
    EXPECT_EQ(h.language, "en") << h.text;
    EXPECT_EQ(h.voice, "0.00 0.00 0.00") << h.text;
  }

  // The Spanish conference's message in its language; the texts around it in the user's.
  s->sendKeys("c");
  ASSERT_TRUE(heard("conference number to scan", menuAgain)) << listed(service.heard());
  s->sendKeys("1");
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(heard("buenos dias a todos.")) << listed(service.heard());
  all = service.heard();
  EXPECT_EQ(all[heardAt(all, "buenos dias a todos.")].language, "es") << listed(all);
  s->sendKeys("q");
  ASSERT_TRUE(heard("goodbye.")) << listed(service.heard());
  EXPECT_EQ(speech.enginePid(), 0) << "the own engine was never started";
  EXPECT_FALSE(fs::exists(speech.log)) << "the own engine said nothing";
}

// Item 13 sends speech to a service that is not there (and may not be started): the
// reason shows, the own engine asks aloud, and speaks once the answer is yes.
TEST_F(DispatcherSpeech, WithoutTheServiceTheReasonShowsAndTheOwnEngineSpeaksWhenAsked) {
  folder.write("zoravel.cfg", config("1\n"));
  fs::create_directories(folder.path() / "config" / "speech-dispatcher");
  folder.write("config/speech-dispatcher/speechd.conf", "DisableAutoSpawn\n");
  start({{"XDG_CONFIG_HOME", (folder.path() / "config").string()},
         {"SPEECHD_ADDRESS", "unix_socket:" + (folder.path() / "none.sock").string()}});
  ASSERT_TRUE(s->waitForText("No speech: speech-dispatcher: Can't connect to unix socket", 20s))
      << s->screenText();
  ASSERT_TRUE(s->waitForText("Speak through ZORAVEL's own speech engine instead (Y/N)?"))
      << s->screenText();
  // Answered once heard, as a listener would: a key already waiting drops what is queued.
  ASSERT_TRUE(waitUntil([&] {
    return fs::exists(speech.log) &&
           testing_support::fileText(speech.log)
                   .find("speak through zora-vel's own speech engine instead? y or n") !=
               std::string::npos;
  })) << s->screenText();
  s->sendKeys("y");
  ASSERT_TRUE(s->waitForTextGone("(Y/N)?")) << s->screenText();
  ASSERT_TRUE(s->waitForText("<ENTER> To Select")) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(waitUntil([&] {
    return fs::exists(speech.log) &&
           testing_support::fileText(speech.log).find("zora-vel main menu") != std::string::npos;
  })) << s->screenText();
  std::string said = testing_support::fileText(speech.log);
  std::size_t asked = said.find("speak through zora-vel's own speech engine instead? y or n");
  EXPECT_LT(asked, said.find("welcome! to Or-landa software's zora-vel, pat")) << said;
  EXPECT_NE(said.find("welcome! to Or-landa software's zora-vel, pat"), std::string::npos) << said;
  EXPECT_EQ(s->screenText().find("(Y/N)?"), std::string::npos) << "asked once";
  s->sendKeys("q");
  // The goodbye through the own engine, which then leaves with the reader.
  EXPECT_TRUE(waitUntil([&] {
    return testing_support::fileText(speech.log).find("goodbye.") != std::string::npos &&
           speech.enginePid() == 0;
  })) << testing_support::fileText(speech.log);
}

// A screen reader's message (priority message) goes before ours at once; the line it cut
// off is said again after it, and the rest follows. Item 13 at 2: our voice values.
TEST_F(DispatcherSpeech, AScreenReadersMessageComesFirstAndTheLineItCutIsSaidAgain) {
  folder.write("zoravel.cfg", testing_support::configText({.editor = "nano",
                                                           .alias = "Sparky",
                                                           .packets = "./packets/",
                                                           .headers = "S",
                                                           .voice = "1\n1\n9\n0\n7\n",
                                                           .later = "0\n2\n"}));
  fs::create_directory(folder.path() / "ZORAVEL$");
  folder.write("ZORAVEL$/TALK.TXT", "line one\r\nline two\r\nline three\r\n");
  ASSERT_TRUE(service.start()) << service.serviceLog();
  std::string environment = "SPEECHD_ADDRESS='" + service.address() + "' ";
  std::thread tool([&] {
    std::string command = "cd '" + folder.path().string() + "' && " + environment +
                          (kSpeaker / "lektaro").string() + " </dev/null >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
  });
  ASSERT_TRUE(heard("line one")) << listed(service.heard());
  std::string screenReader = environment + "spd-say -P message 'screen reader'";
  EXPECT_EQ(std::system(screenReader.c_str()), 0);
  bool done = heard("line three") && waitUntil([&] { return service.heard().back().ended; });
  tool.join();
  ASSERT_TRUE(done) << listed(service.heard());
  std::vector<Heard> all = service.heard();
  std::size_t reader = heardAt(all, "screen reader");
  ASSERT_LT(reader, all.size()) << listed(all);
  ASSERT_GT(reader, 0u) << listed(all);
  EXPECT_FALSE(all[reader - 1].ended) << "it cut off our line\n" << listed(all);
  EXPECT_TRUE(all[reader].ended) << listed(all);
  ASSERT_LT(reader + 1, all.size()) << listed(all);
  EXPECT_EQ(all[reader + 1].text, all[reader - 1].text) << "said again\n" << listed(all);
  EXPECT_EQ(all.back().text, "line three") << listed(all);
  // Speed 7, pitch 0 and volume 9 in the service's ranges; the screen reader's its own.
  EXPECT_EQ(all[0].voice, "40.00 -100.00 100.00") << listed(all);
  EXPECT_EQ(all.back().voice, all[0].voice);
  EXPECT_NE(all[reader].voice, all[0].voice);
}

}  // namespace
