// A blind user's whole visit, by ear, through the real programs: the reader in tmux, the
// speaking tool and the resident engine started as a user starts them, the sound paced
// as a card plays it, on a board's packet whose header mode and cycle are asked. Every
// screen and result must leave its line in the speech log, in order, and no screen may
// say that speech is missing. With ZORAVEL_JOURNEY_TABLE set, each step's spoken lines
// and the time from its key to the first sound are written there as a table.
// The reader's pauses and the card's pace run ZORAVEL_TEST_TIME_SCALE times faster (the
// test builds of the reader and the engine); at 1 the visit takes a user's time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "e2e/demo_session.h"
#include "e2e/speaking_folder.h"
#include "e2e/tmux.h"
#include "pc/speech/background.h"
#include "pc/test_build/scaled_clock.h"
#include "pc/text/ascii_text.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::fileText;

const fs::path kSpeaker = ZORAVEL_SPEAKER_BINARY_DIR;
// Speech this long without a new sound means the screen has said what it says: 0.9 s of
// a card's time, but never so short that the gap between two lines looks like the end.
std::chrono::milliseconds quietAfterSpeech() {
  double scale = pc::timeScaleOf(std::getenv("ZORAVEL_TEST_TIME_SCALE"));
  return std::max(std::chrono::milliseconds(static_cast<long>(900 / scale)), 300ms);
}
const std::chrono::milliseconds kQuiet = quietAfterSpeech();

// The log's texts, one per utterance.
std::vector<std::string> utterances(const fs::path& log) {
  std::vector<std::string> said;
  if (!fs::exists(log)) return said;
  std::istringstream in(fileText(log));
  for (std::string line; std::getline(in, line);) {
    std::size_t tab = line.find('\t');
    said.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
  }
  return said;
}

std::uintmax_t soundBytes(const fs::path& wav) {
  std::error_code error;
  std::uintmax_t size = fs::file_size(wav, error);
  return error ? 0 : size;
}

struct Step {
  std::string name;
  std::function<void(e2e::TmuxSession&)> press;
  std::string shown;               // on the screen once the key is taken
  std::vector<std::string> heard;  // parts of utterances said after the key, in order
};

struct Heard {
  std::vector<std::string> lines;
  std::optional<std::chrono::milliseconds> firstSound;
  std::string missing;  // the first expected part not heard
  bool noSpeechShown = false;
};

class ListeningJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    // Header mode and cycle asked, as the set-up's default answers leave them.
    e2e::prepareDemoFolderWithLineAddingEditor(folder.path());
    fs::remove(folder.path() / "packets" / "DEMO.QWK");
    ASSERT_NO_FATAL_FAILURE(e2e::putTheBoardPacket(folder.path()));
    // The engine's test build first: the speaking tool and driver as built.
    e2e::Environment env =
        speech.environment(std::string(ZORAVEL_SCALED_ENGINE_DIR) + ":" + kSpeaker.string());
    env.emplace_back("ZORAVEL_SPEECH_PACED", "1");
    // The goodbye stays on the terminal, however soon the reader ends after it.
    s.emplace(e2e::TmuxOptions{
        .command = {ZORAVEL_READER}, .cwd = folder.path(), .env = env, .alternateScreen = false});
  }

  void TearDown() override { speech.endEngine(); }

  bool screenShows(const std::string& text) const {
    return s->screenText().find(text) != std::string::npos;
  }

  // Presses the step's keys, then waits for its screen, its lines and the quiet after them.
  Heard take(const Step& step) {
    Heard heard;
    std::size_t before = utterances(speech.log).size();
    std::uintmax_t sound = soundBytes(speech.wav);
    Clock::time_point pressed = Clock::now();
    if (step.press) step.press(*s);
    auto noteSound = [&] {
      if (!heard.firstSound && soundBytes(speech.wav) > sound)
        heard.firstSound =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
    };
    auto heardSoFar = [&] {
      std::vector<std::string> all = utterances(speech.log);
      return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    };
    // The parts in order, a later one in the same utterance or after it.
    auto expectedIn = [&](const std::vector<std::string>& lines) {
      std::string said;
      for (const std::string& line : lines) said += pc::lowerAscii(line) + "\n";
      std::size_t at = 0;
      for (const std::string& part : step.heard) {
        at = said.find(part, at);
        if (at == std::string::npos) return part;
        at += part.size();
      }
      return std::string();
    };
    e2e::waitUntil(
        [&] {
          noteSound();
          if (screenShows("No speech")) heard.noSpeechShown = true;
          return screenShows(step.shown) && expectedIn(heardSoFar()).empty();
        },
        40s);
    // Then until the screen has said all it says.
    std::uintmax_t last = soundBytes(speech.wav);
    Clock::time_point grew = Clock::now();
    e2e::waitUntil(
        [&] {
          noteSound();
          if (screenShows("No speech")) heard.noSpeechShown = true;
          std::uintmax_t now = soundBytes(speech.wav);
          if (now != last) {
            last = now;
            grew = Clock::now();
          }
          return Clock::now() - grew >= kQuiet;
        },
        90s);
    heard.lines = heardSoFar();
    heard.missing = expectedIn(heard.lines);
    return heard;
  }

  void writeTable(const std::vector<Step>& steps, const std::vector<Heard>& heard) const {
    const char* path = std::getenv("ZORAVEL_JOURNEY_TABLE");
    if (path == nullptr) return;
    std::ofstream table(path);
    table << "| step | key to first sound | spoken |\n|---|---|---|\n";
    for (std::size_t i = 0; i < heard.size(); ++i) {
      std::string said;
      for (const std::string& line : heard[i].lines) {
        std::string text = line;
        for (char& c : text)
          if (c == '|') c = '/';
        said += (said.empty() ? "" : " · ") + text;
      }
      table << "| " << steps[i].name << " | "
            << (heard[i].firstSound ? std::to_string(heard[i].firstSound->count()) + " ms"
                                    : std::string("silent"))
            << " | " << (said.empty() ? "(nothing)" : said) << " |\n";
    }
  }

  testing_support::TempFolder folder;
  e2e::SpeakingFolder speech{folder.path()};
  std::optional<e2e::TmuxSession> s;
};

auto keys(std::string text) {
  return [text](e2e::TmuxSession& s) { s.sendKeys(text); };
}
auto key(e2e::Key k, int times = 1) {
  return [k, times](e2e::TmuxSession& s) { s.sendKeys(k, times); };
}
auto typed(std::string text) {
  return [text](e2e::TmuxSession& s) {
    s.sendKeys(text);
    s.sendKeys(e2e::key::Enter);
  };
}

TEST_F(ListeningJourney, EveryScreenAndResultIsHeardInOrder) {
  const std::vector<Step> steps = {
      {"start: the packet list", nullptr, "<Space Bar> to Relist", {"packet", "hispamsx quick"}},
      {"Enter: packet chosen, headers question",
       key(e2e::key::Enter),
       "[S]poken or si[L]ent Headers",
       {"spoken or silent headers"}},
      {"S: cycle question", keys("s"), "o(N) or o(F)f", {"automatic message cycle"}},
      {"F: notices, welcome, main menu",
       keys("f"),
       "ZORAVEL (tm) MAIN MENU",
       {"automatic mode off", "unpacking", "welcome", "main menu"}},
      {"C: conference prompt", keys("c"), "Conf # to Scan:", {"conference number to scan"}},
      {"L Enter: conference list",
       typed("l"),
       "For More",
       {"2001", "4001 dove-net gen", "4017 dove-net syn"}},
      {"4002 Enter: board block", typed("4002"), "BBS Name", {"search conference: 4002", "77"}},
      {"Enter: first message",
       key(e2e::key::Enter),
       "Message #: 7155",
       {"first message", "message 1 of 77", "rick's b b s", "telnet address", "more follows"}},
      {"Enter: its second page", key(e2e::key::Enter), "PAGE:", {"page 2"}},
      {"M I: index by", keys("mi"), "Index by:", {"index by", "your"}},
      {"Y: alias prompt", keys("y"), "Alias Name:", {"alias"}},
      {"Enter: your mail",
       key(e2e::key::Enter),
       "Index by:",
       {"no matches found", "your mail filter cleared", "index by"}},
      {"M: main menu", keys("m"), "ZORAVEL (tm) MAIN MENU", {"main menu"}},
      {"/: search prompt", keys("/"), "Text To Search For", {"text to search for"}},
      {"grilled hot dog Enter: where", typed("grilled hot dog"), "4002", {"only in conference"}},
      {"N: hits", keys("n"), "MESSAGES HOLDING", {"hold grilled hot dog", "7744"}},
      {"Enter: the hit read",
       key(e2e::key::Enter),
       "Message #: 7744",
       {"first message", "message 1 of 6"}},
      {"<: up the chain", keys("<"), "Message #: 7728", {"answers message 7728"}},
      {"R: field screen", keys("r"), "* ZORAVEL *", {"reply header", "to: phigan"}},
      {"Down Down: subject field", key(e2e::key::Down, 2), "* ZORAVEL *", {"subject: re:"}},
      {"F10: editor, field screen again", key(e2e::key::F10), "<F1> Redit", {"reply header"}},
      {"F10: saved", key(e2e::key::F10), "ZORAVEL (tm) MAIN MENU", {"saving reply", "main menu"}},
      {"L: reply index", keys("l"), "REPLIES", {"1 reply", "phigan"}},
      {"Enter: the reply opened", key(e2e::key::Enter), "* ZORAVEL *", {"to:"}},
      {"F9: abandoned, main menu", key(e2e::key::F9), "ZORAVEL (tm) MAIN MENU", {"main menu"}},
      {"V: voice settings", keys("v"), "Voice Tone Setting", {"voice tone"}},
      {"19050: voice test", keys("19050"), "Press <R>econfigure", {"testing vo-karis"}},
      {"C: main menu", keys("c"), "ZORAVEL (tm) MAIN MENU", {"main menu"}},
      {"Q: leave", keys("q"), "THANK YOU FOR USING", {}},
  };
  std::vector<Heard> heard;
  for (const Step& step : steps) {
    heard.push_back(take(step));
    EXPECT_EQ(heard.back().missing, "") << step.name << ": not heard\n"
                                        << s->screenText() << "\n--- said:\n"
                                        << fileText(speech.log);
    EXPECT_FALSE(heard.back().noSpeechShown) << step.name << "\n" << s->screenText();
  }
  writeTable(steps, heard);
  EXPECT_TRUE(s->waitForExit(30s)) << s->screenText();
}

}  // namespace
