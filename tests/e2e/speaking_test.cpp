// The reader speaking on the real terminal, through its own engine, driver and tool: the
// engine writes what it says to a log and a WAV file instead of the sound card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "e2e/demo_session.h"
#include "e2e/speaking_folder.h"
#include "e2e/tmux.h"
#include "pc/machine.h"
#include "pc/speech/background.h"
#include "pc/speech/local_socket.h"
#include "pc/text/ascii_text.h"
#include "reader/voicefil/voicefil.h"
#include "speaker/engine_location.h"
#include "support/headless.h"
#include "support/reader_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSpeaker = ZORAVEL_SPEAKER_BINARY_DIR;
using testing_support::kCommandBar;

using testing_support::fileText;

// The log's texts, one per utterance, without the voice values before the tab; each
// said with `voice`.
std::vector<std::string> utterances(const fs::path& log, const std::string& voice = "1 0 5 5 5") {
  std::vector<std::string> said;
  std::istringstream in(fileText(log));
  for (std::string line; std::getline(in, line);) {
    std::size_t tab = line.find('\t');
    if (tab != std::string::npos && line.substr(0, tab) != voice) continue;
    said.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
  }
  return said;
}

// Audio bytes of the WAV file; 0 when it is not there yet.
std::uintmax_t audioBytes(const fs::path& wav) {
  if (!fs::exists(wav)) return 0;
  std::string head = fileText(wav).substr(0, 12);
  EXPECT_EQ(head.substr(0, 4), "RIFF");
  EXPECT_EQ(head.substr(8, 4), "WAVE");
  return fs::file_size(wav) - 44;
}

// A message line as the reader says it: filtered, trimmed, in small letters.
std::string spoken(const std::string& line) {
  bool quoted = false;
  std::string text = pc::trimBlanks(reader::voicefil::filterLine(line, quoted));
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

using e2e::waitUntil;

class SpeakingReader : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::prepareDemoFolder(folder.path());
    // The driver from a card folder named on purpose: none is ever taken from here.
    fs::create_directories(folder.path() / "card" / "DRV");
    fs::copy_file(kSpeaker / "CTTS.DRV", folder.path() / "card" / "DRV" / "CTTS.DRV");
    e2e::Environment env = speech.environment(speakingPrograms());
    env.emplace_back("SOUND", (folder.path() / "card").string());
    // The WAV file takes the sound no faster than a sound card plays it (the engine's test
    // build, ten times faster, so a page is still being said when the key comes).
    if (paced) {
      env.emplace_back("ZORAVEL_SPEECH_PACED", "1");
      env.push_back(e2e::kLastingTimeScale);
    }
    // The goodbye stays on the terminal, however soon the reader ends after it.
    s.emplace(e2e::TmuxOptions{
        .command = {ZORAVEL_READER}, .cwd = folder.path(), .env = env, .alternateScreen = false});
  }

  // The folders the reader finds its speaking programs in: the built ones (the engine's
  // test build first where the speech is paced), or links to all of them but the engine.
  std::string speakingPrograms() {
    if (paced) return std::string(ZORAVEL_SCALED_ENGINE_DIR) + ":" + kSpeaker.string();
    if (!withoutEngine) return kSpeaker.string();
    fs::path bin = folder.path() / "bin";
    fs::create_directory(bin);
    for (const char* program : {"lektaro", "hushkav"})
      fs::create_symlink(kSpeaker / program, bin / program);
    return bin.string();
  }

  void TearDown() override {
    // A test that failed half-way must not leave its engine running.
    if (enginePid > 0 && pc::processAlive(enginePid)) pc::endProcessNow(enginePid);
  }

  // The engine's process, as its socket tells it; 0 when none listens.
  int engineProcess() const { return speech.enginePid(); }

  // Picks the demo packet, spoken headers, no automatic cycle; waits for the main menu
  // after the welcome.
  void openTheDemoPacket() {
    ASSERT_NO_FATAL_FAILURE(e2e::answerDemoQuestions(*s, e2e::Headers::Spoken));
    ASSERT_TRUE(spokenUpTo(3, "ZORAVEL (tm) MAIN MENU")) << s->screenText();
  }

  void quit() {
    s->sendKeys("q");
    ASSERT_TRUE(s->waitForText("THANK YOU FOR USING", 20s)) << s->screenText();
    ASSERT_TRUE(s->waitForExit(30s)) << s->screenText();
    EXPECT_FALSE(pc::processAlive(enginePid)) << "the engine ended with the reader";
    EXPECT_FALSE(fs::exists(run / "zoravel" / "vokaris.sock"));
  }

  // Waits until the log holds `count` utterances and the screen shows `text`.
  bool spokenUpTo(std::size_t count, const std::string& text) {
    return waitUntil([&] {
      return utterances(log).size() >= count && s->screenText().find(text) != std::string::npos;
    });
  }

  testing_support::TempFolder folder;
  e2e::SpeakingFolder speech{folder.path()};
  fs::path run = speech.run;
  fs::path log = speech.log;
  fs::path wav = speech.wav;
  std::optional<e2e::TmuxSession> s;
  int enginePid = 0;
  bool paced = false;
  bool withoutEngine = false;
};

struct HeldUpSpeakingReader : SpeakingReader {
  HeldUpSpeakingReader() { paced = true; }
};

struct ReaderWithoutEngine : SpeakingReader {
  ReaderWithoutEngine() { withoutEngine = true; }
};

TEST_F(SpeakingReader, SpeaksTheWelcomeTheBoardAndTheFirstMessageThenTakesTheEngineOut) {
  ASSERT_NO_FATAL_FAILURE(openTheDemoPacket());
  enginePid = engineProcess();
  ASSERT_GT(enginePid, 0) << "the engine is resident while the reader runs";
  // The welcome and the main menu. The highlighted packet's name comes first unless the
  // Enter that picks it was typed before it could be said (a waiting key drops it).
  const std::vector<std::string> opening = {
      "welcome! to Or-landa software's zora-vel, pat",
      "you are about to enter the next generation in electronic mail processing",
      ",now, sit back, relax and experience the future!", "zora-vel main menu"};
  ASSERT_TRUE(waitUntil([&] {
    std::vector<std::string> said = utterances(log);
    return std::find(said.begin(), said.end(), opening.back()) != said.end();
  })) << fileText(log);
  // Before it the packet list, the questions and the notices, each as far as the keys
  // that answered them let it be said.
  std::vector<std::string> start = utterances(log);
  auto welcomeAt = std::find(start.begin(), start.end(), opening.front());
  ASSERT_GE(start.end() - welcomeAt, 4) << fileText(log);
  EXPECT_EQ(std::vector<std::string>(welcomeAt, welcomeAt + 4), opening);
  EXPECT_EQ(start.front().substr(0, 11), "packet list") << fileText(log);

  s->sendKeys("c");
  ASSERT_TRUE(s->waitForText("Conf # to Scan:", 20s)) << s->screenText();
  ASSERT_TRUE(waitUntil([&] {
    std::vector<std::string> said = utterances(log);
    return said.back().starts_with("conference number to scan");
  })) << fileText(log);
  std::vector<std::string> welcome = utterances(log);
  std::uintmax_t afterWelcome = audioBytes(wav);
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(spokenUpTo(welcome.size() + 1, kCommandBar)) << s->screenText();
  std::vector<std::string> board = utterances(log);
  ASSERT_GE(board.size(), welcome.size() + 5);
  EXPECT_EQ(std::vector<std::string>(board.end() - 5, board.end()),
            (std::vector<std::string>{"search name; to;   all", "search name; from;    all",
                                      "search conference: all", "total messages  11 ",
                                      "11 messages to read"}));
  std::uintmax_t afterBoard = audioBytes(wav);

  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("FIRST MESSAGE", 20s)) << s->screenText();
  ASSERT_TRUE(spokenUpTo(board.size() + 1, kCommandBar)) << s->screenText();
  std::vector<std::string> all = utterances(log);
  std::vector<std::string> message(all.begin() + static_cast<std::ptrdiff_t>(board.size()),
                                   all.end());
  ASSERT_GE(message.size(), 10u);
  EXPECT_EQ(message[0], "first message");
  EXPECT_EQ(message[1], "message 1 of 11");
  EXPECT_EQ(message[6], spoken("   Subject: Welcome to the new mail door"));
  // The body: a talk line for each line, and for each sentence within one.
  EXPECT_EQ(message[7], spoken("Hello everyone,"));
  EXPECT_EQ(message[8], "") << "the empty line after it, a pause";
  EXPECT_EQ(message[9].substr(0, spoken("the board now sends mail").size()),
            spoken("the board now sends mail"));
  std::uintmax_t afterMessage = audioBytes(wav);

  // More text, more audio: the message says more than the board block.
  auto characters = [](const std::vector<std::string>& said, std::size_t from, std::size_t to) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) n += said[i].size();
    return n;
  };
  std::size_t boardCharacters = characters(all, welcome.size(), board.size());
  std::size_t messageCharacters = characters(all, board.size(), all.size());
  ASSERT_GT(messageCharacters, boardCharacters);
  EXPECT_GT(afterWelcome, 0u);
  EXPECT_GT(afterBoard, afterWelcome);
  EXPECT_GT(afterMessage - afterBoard, afterBoard - afterWelcome);

  quit();
}

TEST_F(SpeakingReader, TheVoiceTestIsSpokenWithTheNewVoice) {
  ASSERT_NO_FATAL_FAILURE(openTheDemoPacket());
  enginePid = engineProcess();
  s->sendKeys("v");
  ASSERT_TRUE(s->waitForText("Voice Tone Setting <0 for BASS", 20s)) << s->screenText();
  s->sendKeys("19050");
  ASSERT_TRUE(s->waitForText("Press <R>econfigure Voice Settings", 20s)) << s->screenText();
  EXPECT_NE(s->row(18).find("Tone: 1 ■ Volume: 9 ■ Pitch: 0 ■ Speed: 5"), std::string::npos)
      << s->screenText();
  EXPECT_EQ(utterances(log, "1 1 9 0 5"),
            (std::vector<std::string>{"Testing vo-karis voice module settings", "tone 1",
                                      "vol-ume 9", "Pitch 0", "Speed 5", "language voices off",
                                      "press R to re-configure voyce setting...or...Cee to "
                                      "continue"}));
  s->sendKeys("c");
  ASSERT_TRUE(s->waitForText("ZORAVEL (tm) MAIN MENU", 20s)) << s->screenText();
  EXPECT_EQ(fileText(folder.path() / "zoravel.cfg"),
            "nano\nNONE\nSparky\n./packets/\nX\nX\n1\n1\n9\n0\n5\n");
  quit();
}

// Speech takes a card's time here. The page and its skip line are on the screen while it
// is spoken, and a key stops it at once and then does what it does at the pause.
TEST_F(HeldUpSpeakingReader, ThePageIsShownWhileSpokenAndAKeyStopsItAndActs) {
  ASSERT_NO_FATAL_FAILURE(e2e::answerDemoQuestions(*s, e2e::Headers::Spoken));
  ASSERT_TRUE(waitUntil(
      [&] { return s->screenText().find("ZORAVEL (tm) MAIN MENU") != std::string::npos; }, 90s))
      << s->screenText();
  enginePid = engineProcess();
  std::size_t welcome = utterances(log).size();
  s->sendKeys("c");
  ASSERT_TRUE(s->waitForText("Conf # to Scan:", 20s)) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("> Press Any Key To Skip <", 30s)) << s->screenText();
  EXPECT_NE(s->screenText().find("BBS Name"), std::string::npos) << s->screenText();
  // Still speaking the page: its sound goes on growing and it has not all been said.
  std::uintmax_t seen = audioBytes(wav);
  ASSERT_TRUE(waitUntil([&] { return audioBytes(wav) > seen; })) << "the page is being spoken";
  EXPECT_NE(s->screenText().find("> Press Any Key To Skip <"), std::string::npos)
      << s->screenText();
  EXPECT_EQ(s->screenText().find(kCommandBar), std::string::npos) << s->screenText();
  std::size_t boardSaid = utterances(log).size() - welcome;

  // Enter at the pause turns the page: the board block is cut short for the message.
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("FIRST MESSAGE", 20s)) << s->screenText();
  std::vector<std::string> all;
  std::vector<std::string>::iterator first;
  ASSERT_TRUE(waitUntil([&] {
    all = utterances(log);
    first = std::find(all.begin(), all.end(), std::string("first message"));
    return first != all.end();
  })) << "the message is spoken";
  std::size_t boardUtterances = static_cast<std::size_t>(first - all.begin()) - welcome;
  EXPECT_LE(boardUtterances, boardSaid + 1) << "the stop took effect in the line being spoken";
  EXPECT_LT(boardUtterances, 10u) << "the board block has ten lines and the summary";

  // A command key during the speech is the command, not only a stop.
  s->sendKeys("q");
  ASSERT_TRUE(s->waitForText("THANK YOU FOR USING", 20s)) << s->screenText();
  ASSERT_TRUE(s->waitForExit(30s)) << s->screenText();
  EXPECT_FALSE(pc::processAlive(enginePid)) << "the engine ended with the reader";
}

// No engine to start: the first screen that speaks (the packet list) says why on its last
// row, and the next one takes the line away; the reader goes on without speech.
TEST_F(ReaderWithoutEngine, TheFirstSpokenScreenSaysWhySpeechIsMissing) {
  ASSERT_TRUE(s->waitForText("No speech: ", 30s)) << s->screenText();
  EXPECT_EQ(pc::trimBlanks(s->row(25)), "No speech: vokaris: not found") << s->screenText();
  ASSERT_NO_FATAL_FAILURE(e2e::answerDemoQuestions(*s, e2e::Headers::Spoken));
  ASSERT_TRUE(s->waitForText("ZORAVEL (tm) MAIN MENU", 30s)) << s->screenText();
  EXPECT_EQ(s->screenText().find("No speech"), std::string::npos) << s->screenText();
  s->sendKeys("c");
  ASSERT_TRUE(s->waitForText("Conf # to Scan:", 20s)) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText(kCommandBar, 20s)) << s->screenText();
  EXPECT_FALSE(fs::exists(log)) << "nothing was spoken";
  s->sendKeys("q");
  ASSERT_TRUE(s->waitForText("THANK YOU FOR USING", 20s)) << s->screenText();
  ASSERT_TRUE(s->waitForExit(30s)) << s->screenText();
}

}  // namespace
