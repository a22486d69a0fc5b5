// The reader speaking: the speaking tool run at every pause on what the page wrote, the
// automatic cycle counted from the end of the speech, the help screen and the welcome.
#include <gtest/gtest.h>

#include <functional>

#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "reader/finding/finding.h"
#include "reader/listings/listing_links.h"
#include "reader/zoravel/capture/capture.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/packet/open_packet.h"
#include "reader/zoravel/reading/help_screen.h"
#include "reader/zoravel/run/program_end.h"
#include "reader/zoravel/run/reply_links.h"
#include "reader/zoravel/speech/talk_file_speech.h"
#include "reading_fixture.h"

namespace {

using reading_test::Reading;
using testing_support::Shot;

const pc::ProgramRun kTool{{"lektaro"}, pc::Output::kCapture};
const pc::ProgramRun kEngineOff{{"hushkav"}, pc::Output::kDiscard};
const pc::ProgramRun kEngineOn{{"vokaris"}, pc::Output::kDiscard};

const std::string kMessage =
    "message\nto: PAT RIVERS\nfrom: JANE DOE\nsubject: Greetings\ntext <<END\n"
    "Hello, World!\n\nSee you at 5.\nEND\n";

// A reader that speaks, with a speaking tool that notes what the talk file held each
// time it ran; like the real one it leaves a waiting key for the reader.
struct Speaking : Reading {
  explicit Speaking(const std::string& description, bool silent = false) : Reading(description) {
    r.silent = silent;
    r.packet.headerMode = reader::kSpokenHeaders;
    reader::connectSpeech(r);
    wm.programs.effect = [this](const pc::ProgramRun& run) {
      if (run != kTool) return;
      talks.push_back(pc::files::readAll("ZORAVEL$/TALK.TXT"));
      clock().advance(speechSeconds);
    };
  }
  pc::VirtualClock& clock() { return wm.clock; }
  const std::vector<pc::ProgramRun>& runs() const { return wm.programs.runs; }

  std::vector<std::string> talks;
  double speechSeconds = 0;
};

TEST(Speaking, EveryPauseSpeaksWhatItsPageWrote) {
  Speaking t(kMessage);
  t.keys().type("C\r");
  t.keys().type("\r\r");
  t.run();

  EXPECT_EQ(t.runs(), std::vector<pc::ProgramRun>(5, kTool));
  ASSERT_EQ(t.talks.size(), 5u);
  // The main menu and the conference question, the pages, the main menu again.
  EXPECT_EQ(t.talks[0].substr(0, 20), "zora-vel main menu\r\n");
  EXPECT_EQ(t.talks[1],
            "conference number to scan: enter all, l list, equals retain current, main\r\n");
  // The board block filtered, its last line as it stands in small letters, the summary.
  EXPECT_EQ(t.talks[2],
            "b b s  name: zora-vel test board\r\n"
            "b b s phone number: 555-0100\r\n"
            "door i d & quick- name: 0,zora-vel\r\n"
            "quick- date & time: 01-22-1994,10:04:00\r\n"
            "user name: john smith\r\n"
            "number of conferences: unavaliable\r\n"
            "search name; to;   all\r\n"
            "search name; from;    all\r\n"
            "search conference: all\r\n"
            "total messages  1 \r\n"
            "1 message to read\r\n");
  // The message: its start and where it stands in the selection, each header line on its
  // own, the body a talk line for each sentence and line; an empty line is a talk line of
  // its own, a pause.
  EXPECT_EQ(t.talks[3],
            "first message\r\n"
            "message 1 of 1\r\n"
            "message number : 1                message status: unread\r\n"
            "date: 01-21-94                       time: 22:13\r\n"
            "to: pat rivers                       from: jane doe\r\n"
            "conference: 0                    reference:\r\n"
            "subject: greetings\r\n"
            "hello, world !\r\n\r\nsee you at 5\r\n");
}

// A sentence over two lines is two talk lines, and a line of two sentences is two: no
// utterance runs past either end, so a stop or a repeat never waits for a long one.
TEST(Speaking, TheBodyIsSpokenASentenceOrALineAtATime) {
  Speaking t(
      "message\nto: ALL\nfrom: JANE DOE\nsubject: Runs\ntext <<END\n"
      "The first sentence runs on\nover two lines. The second one is short.\nNo stop\nEND\n");
  t.keys().type("C\r");
  t.keys().type("\r\r");
  t.run();
  ASSERT_GE(t.talks.size(), 4u);
  std::string talk = t.talks[3];
  EXPECT_EQ(talk.substr(talk.find("subject: runs\r\n") + 15),
            "the first sentence runs on\r\nover two lines.\r\n the second one is short.\r\n"
            "no stop\r\n");
}

const std::string kVoiceEs = "\x01VOICE es\r\n";

// Three conferences: one named Spanish (past what the header shows of the name), one
// English, one whose brackets name no language.
const std::string kTaggedConferences =
    "conference 1 Local Noticias [ES]\n"
    "conference 2 Mailing [EN] General\n"
    "conference 3 Fidonet [**U] ESP.AMIGA\n"
    "message\nconference: 1\nto: ALL\nfrom: KARLOCH\nsubject: Hola\ntext <<END\n"
    "Vivo en Madrid.\nEND\n"
    "message\nconference: 2\nto: ALL\nfrom: JOHN\nsubject: Hi\ntext <<END\nI live en route.\nEND\n"
    "message\nconference: 3\nto: ALL\nfrom: PEPE\nsubject: Amiga\ntext <<END\n"
    "Vivo en Madrid.\nEND\n";

// On, the Spanish conference's message is said in the Spanish voice from its header on
// and keeps its words; the start of the message and every other text keep the user's
// voice and the English table. Off, nothing changes.
TEST(Speaking, ALanguageTaggedConferenceIsSpokenInItsVoiceWhenTheUserWantsIt) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    Speaking t(kTaggedConferences);
    t.r.config.languageVoices = on;
    t.keys().type("C\r");
    t.keys().type("\r\r\r\r");
    t.run();
    ASSERT_GE(t.talks.size(), 6u);
    const std::string& spanish = t.talks[3];
    // The header in the user's voice, the text in the conference's.
    EXPECT_TRUE(spanish.starts_with("first message\r\nmessage 1 of 3\r\nmessage number : 1"))
        << spanish;
    EXPECT_EQ(spanish.find("subject: hola\r\n" + kVoiceEs + "vivo") != std::string::npos, on)
        << spanish;
    EXPECT_NE(spanish.find(on ? "vivo en madrid." : "vivo in- madrid."), std::string::npos)
        << spanish;
    for (std::size_t i : {0u, 1u, 2u, 4u, 5u})
      EXPECT_EQ(t.talks[i].find('\x01'), std::string::npos) << t.talks[i];
    EXPECT_NE(t.talks[4].find("i live in- route."), std::string::npos) << t.talks[4];
    EXPECT_NE(t.talks[5].find("vivo in- madrid."), std::string::npos) << t.talks[5];
  }
}

// A body over two pages: the second page's talk file starts in the message's voice too,
// after the user's own words; the pauses say that more follows, then that it was the last.
TEST(Speaking, EveryPageOfTheMessageIsInItsVoice) {
  std::string description =
      "conference 1 Local [DE] Allgemein\n" + reading_test::messageWithLines(30, "conference: 1\n");
  Speaking t(description);
  t.r.config.languageVoices = true;
  t.keys().type("C\r");
  t.keys().type("\r\r\r");
  t.run();
  ASSERT_GE(t.talks.size(), 5u);
  EXPECT_NE(t.talks[3].find("\x01VOICE de\r\n"), std::string::npos) << t.talks[3];
  EXPECT_TRUE(t.talks[3].ends_with("\x01VOICE\r\nmore follows\r\n")) << t.talks[3];
  EXPECT_TRUE(t.talks[4].starts_with("page 2\r\n\x01VOICE de\r\nline ")) << t.talks[4];
  EXPECT_TRUE(t.talks[4].ends_with("last page\r\n")) << t.talks[4];
}

// HISPAMSX names its conferences' languages; its Spanish mailing list read with the
// language voices on and off.
TEST(Speaking, ASpanishConferenceOfARealBoardIsSpokenInTheSpanishVoice) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    testing_support::TempFolder folder;
    std::string copy = testing_support::corpusPath("sharpqwkreader-tbytecreator/HISPAMSX.qwk");
    pc::files::makeDirectory("QWK");
    pc::files::makeDirectory("ZORAVEL$");
    std::filesystem::rename(copy, "QWK/HISPAMSX.QWK");
    testing_support::WatchedMachine wm;
    wm.script.patience = 30;
    reader::Reader r{wm.machine(), ""};
    r.config.packetDirectory = "QWK/";
    r.config.headerSetting = reader::HeaderSetting::kSpoken;
    r.config.autoCycleSetting = reader::CycleSetting::kOff;
    r.config.languageVoices = on;
    std::vector<std::string> talks;
    wm.programs.effect = [&talks](const pc::ProgramRun& run) {
      if (run == kTool) talks.push_back(pc::files::readAll("ZORAVEL$/TALK.TXT"));
    };
    r.packet = reader::openPacket(r, "HISPAMSX.QWK");
    reader::buildMessageIndex(r, r.packet);
    r.packet.headerMode = reader::kSpokenHeaders;
    reader::connectSpeech(r);
    wm.script.type("C2001\r\r");
    try {
      reader::runMainLoop(r, r.packet);
    } catch (const pc::KeyScriptExhausted&) {
    }
    std::string message;
    for (const std::string& talk : talks)
      if (talk.starts_with("first message\r\n")) message = talk;
    ASSERT_NE(message, "");
    EXPECT_NE(message.find("conference: 2001 mailing [es] h"), std::string::npos) << message;
    // The voice changes where the text begins, after the header.
    EXPECT_EQ(message.find(kVoiceEs) != std::string::npos, on) << message;
    EXPECT_GT(message.find('\x01'), message.find("subject: ")) << message;
  }
}

// A hit is said by how many there are and then by the sentence that holds the phrase, not
// by the whole paragraph its line may be.
TEST(Speaking, ATextSearchSaysItsCountAndTheSentenceOfEachHit) {
  Speaking t(
      "message\nnumber: 12\nfrom: CAT\nsubject: Hay\ntext: The kettle sang all morning. Then I "
      "found a NEEDLE in the hay by the barn door. After that nobody spoke of it again.\n");
  reader::connectFinding(t.r.screens);
  t.keys().type("/needle\r");
  t.keys().type("q");
  t.run();
  std::string said;
  for (const std::string& talk : t.talks) said += talk;
  EXPECT_NE(said.find("1 message holds needle\r\n"
                      "message 12 by cat: then i found a needle in the hay by the barn door.\r\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("text to search for"), said.rfind("text to search for")) << "asked once";
}

TEST(Speaking, SilentModeNeverStartsTheTool) {
  Speaking t(kMessage, true);
  t.keys().type("C\r");
  t.keys().type("\r\r");
  t.run();
  EXPECT_TRUE(t.runs().empty());
  EXPECT_TRUE(t.wm.firstShowing("FIRST MESSAGE") != nullptr);
}

TEST(Speaking, TheAutomaticCycleCountsFiveSecondsFromTheEndOfTheSpeech) {
  Speaking t(kMessage);
  t.r.packet.automaticCycle = true;
  t.speechSeconds = 12;
  t.keys().type("C\r");
  t.keys().wait(4.9);
  t.keys().type("X");  // ignored: the board block is still shown
  t.keys().wait(0.3);
  t.keys().type("X");
  t.run();
  EXPECT_EQ(t.wm.atKey(2).row(3).substr(0, 18), "          BBS Name");
  EXPECT_EQ(t.wm.atKey(3).row(2).substr(0, 13), "FIRST MESSAGE");
}

const std::string kWelcome =
    "welcome! to Or-landa software's zora-vel, john\r\n"
    "you are about to enter the next generation in electronic mail processing\r\n"
    ",now, sit back, relax and experience the future!\r\n";

struct WelcomeCase {
  bool silent;
  std::vector<pc::ProgramRun> runs;
  bool waitsFiveSeconds;
};

// The welcome is written to the talk file either way; silent, it is shown for 5 seconds.
TEST(Speaking, TheWelcomeIsSpokenOrShownForFiveSeconds) {
  for (const WelcomeCase& c :
       {WelcomeCase{false, {kEngineOff, kEngineOn, kTool}, false}, WelcomeCase{true, {}, true}}) {
    SCOPED_TRACE(c.silent ? "silent" : "speaking");
    Speaking t(kMessage, c.silent);
    double before = t.clock().elapsed();
    reader::buildMessageIndex(t.r, t.r.packet, reader::spokenWelcome(t.r));
    EXPECT_EQ(t.runs(), c.runs);
    EXPECT_EQ(t.folder.read("ZORAVEL$/TALK.TXT"), kWelcome);
    EXPECT_EQ(t.talks, c.silent ? std::vector<std::string>{} : std::vector<std::string>{kWelcome});
    EXPECT_EQ(t.clock().elapsed() - before >= 5, c.waitsFiveSeconds);
    const Shot* shown = t.wm.firstShowing("WELCOME, To ORLANDA SOFTWARE'S ZORAVEL, JOHN");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->foreground(16, 20), 1);
    EXPECT_EQ(shown->row(20).substr(15), "Now, Sit back, Relax, and EXPERIENCE THE FUTURE!");
  }
}

std::string spokenHelpFile() {
  std::string text;
  for (const std::string& line : reader::spokenHelp()) text += line + "\r\n";
  return text;
}

void expectHelpBoxAt(const Shot& shot, int row) {
  std::string bar;
  for (int i = 0; i < 71; ++i) bar += "═";
  EXPECT_EQ(shot.text(row, 5, 73), "╔" + bar + "╗");
  EXPECT_EQ(shot.text(row + 1, 5, 73),
            "║                  MENU HELP * PRESS ANY KEY TO CONTINUE                ║");
  EXPECT_EQ(shot.text(row + 10, 5, 73),
            "║         (V) Voice Utilities ■ (D)OS ■ (Q)uit ■ (H) This Menu          ║");
  EXPECT_EQ(shot.text(row + 11, 5, 73),
            "║         (<) Answered Msg ■ (>) Answers To It ■ (/) Search Text        ║");
  EXPECT_EQ(shot.text(row + 12, 5, 73),
            "║         (G) Say Page Again ■ (X) Next Message ■ (+)(-) Speed          ║");
  EXPECT_EQ(shot.text(row + 13, 5, 73),
            "║         (W) Vote ■ (K) Hide or Watch ■ (U) Subscribe to Conferences   ║");
  EXPECT_EQ(shot.text(row + 14, 5, 1), "╚");
  EXPECT_EQ(shot.foreground(row + 4, 30), 14);
  EXPECT_EQ(shot.background(row + 4, 30), 4);
}

struct MenuHelpCase {
  bool silent;
  std::string keys;  // after "H"
  std::vector<pc::ProgramRun> runs;
};

// The key that stops the speech stays waiting, so it is the key that leaves.
TEST(Speaking, HelpFromTheMainMenu) {
  for (const MenuHelpCase& c :
       {MenuHelpCase{false, "x", {kTool, kEngineOff, kEngineOn, kTool, kTool}},
        MenuHelpCase{true, "y", {}}}) {
    SCOPED_TRACE(c.silent ? "silent" : "speaking");
    Speaking t(kMessage, c.silent);
    t.keys().type("H" + c.keys);
    t.run();
    EXPECT_EQ(t.runs(), c.runs);
    // The menu's title and keys, the help, the menu's title again.
    ASSERT_EQ(t.talks.size(), c.silent ? 0u : 3u);
    if (!c.silent) {
      EXPECT_EQ(t.talks[1], spokenHelpFile());
      EXPECT_EQ(t.talks[2], "zora-vel main menu\r\n");
    }
    ASSERT_EQ(t.wm.keysTaken(), c.keys.size() + 1);
    expectHelpBoxAt(t.wm.atKey(c.keys.size()), reader::kHelpRowFromMenu);
    EXPECT_NE(testing_support::trimmedRow(t.screen(), 14).find("ZORAVEL (tm) MAIN MENU"),
              std::string::npos)
        << "the key after the speech leaves for the main menu";
  }
}

TEST(Speaking, HelpFromTheMessageScreenShowsAndSpeaksTheMessageAgain) {
  Speaking t(kMessage);
  t.keys().type("C\r");
  t.keys().wait(1);
  t.keys().type("\r");  // the board block's pause
  t.keys().wait(1);
  t.keys().type("H");  // the message's pause
  t.keys().type("y");  // stops the help speech and leaves the help screen
  t.keys().wait(1);
  t.keys().type("\r");  // the message's pause again
  t.run();

  expectHelpBoxAt(t.wm.atKey(4), 9);
  EXPECT_EQ(t.wm.atKey(5).row(2).substr(0, 13), "FIRST MESSAGE");
  // The main menu, the conference question, the two pages; the help; the message again.
  ASSERT_GE(t.runs().size(), 7u);
  EXPECT_EQ(
      std::vector<pc::ProgramRun>(t.runs().begin(), t.runs().begin() + 7),
      (std::vector<pc::ProgramRun>{kTool, kTool, kTool, kTool, kEngineOff, kEngineOn, kTool}));
  ASSERT_GE(t.talks.size(), 6u);
  EXPECT_EQ(t.talks[4], spokenHelpFile());
  EXPECT_EQ(t.talks[5], t.talks[3]);
}

const std::string kVoiceKept = "vi\r\nNONE\r\nME\r\n/qwk/\r\nF\r\nS\r\n1\r\n1\r\n5\r\n";

// At a page's pause, keys for listening faster: the page again, the next message, the
// speed a step up or down, saved and said; silent, they act without a word.
TEST(Speaking, ListeningKeysAtThePause) {
  struct Case {
    const char* name;
    bool silent;
    std::string startSpeed;
    std::string key;
    std::string savedSpeed;
    std::string spokenAfter;  // what the key made the tool say; "page" for the page again
    const char* nextShown;    // row 2 at the next key
  };
  const std::string page = "page";
  for (const Case& c : {
           Case{"again", false, "5", "g", "5", page, "FIRST MESSAGE"},
           Case{"again silent", true, "5", "G", "5", "", "FIRST MESSAGE"},
           Case{"next", false, "5", "x", "5", "", "NEW MESSAGE"},
           Case{"next silent", true, "5", "X", "5", "", "NEW MESSAGE"},
           Case{"faster", false, "5", "+", "6", "speed 6\r\n", "FIRST MESSAGE"},
           Case{"slower", false, "5", "-", "4", "speed 4\r\n", "FIRST MESSAGE"},
           Case{"fastest stays", false, "9", "+", "9", "speed 9\r\n", "FIRST MESSAGE"},
           Case{"slowest stays", false, "0", "-", "0", "speed 0\r\n", "FIRST MESSAGE"},
           Case{"faster silent", true, "5", "+", "6", "", "FIRST MESSAGE"},
       }) {
    SCOPED_TRACE(c.name);
    Speaking t(reading_test::messageWithLines(30) +
                   "message\nsubject: Two\ntext <<END\nThe second one.\nEND\n",
               c.silent);
    t.folder.write("zoravel.cfg", kVoiceKept + "5\r\n" + c.startSpeed + "\r\n");
    t.keys().type("C\r");
    t.keys().wait(1);
    t.keys().type("\r");  // the board block's pause
    t.keys().wait(1);
    t.keys().type(c.key);  // the first page's pause
    t.keys().wait(1);
    t.keys().type("\r");  // the pause after
    t.run();

    EXPECT_EQ(t.folder.read("zoravel.cfg"), kVoiceKept + "5\r\n" + c.savedSpeed + "\r\n");
    std::string row2 = t.wm.atKey(4).row(2);
    EXPECT_NE(row2.find(c.nextShown), std::string::npos) << row2;
    if (c.silent) {
      EXPECT_TRUE(t.runs().empty());
      continue;
    }
    // The main menu, the conference question, the board block, the first page.
    ASSERT_GE(t.talks.size(), 5u);
    if (c.spokenAfter == page)
      EXPECT_EQ(t.talks[4], t.talks[3]);
    else if (!c.spokenAfter.empty())
      EXPECT_EQ(t.talks[4], c.spokenAfter);
    else
      EXPECT_EQ(t.talks[4].substr(0, 13), "new message\r\n") << t.talks[4];
  }
}

// Speech that cannot start is told once: a beep and the reason on the bottom row, the
// engine's own when the tool only found no engine; the next screen that speaks takes the
// line away, and a reason too long for one row takes the row above as well.
TEST(Speaking, SpeechThatCannotStartIsToldOnceWithABeepAndWhy) {
  const std::string longReason =
      "vokaris: the sound output /dev/snd/pcmC0D0p is held by another program and cannot be "
      "opened\n";
  struct Case {
    std::string tool;
    std::string engine;
    std::vector<std::string> shown;  // the last rows, up to 25
  };
  for (const Case& c : {
           Case{"Error initalizing driver or VOKARIS.EXE not installed.\n",
                "vokaris: no sound output\n",
                {"No speech: vokaris: no sound output"}},
           Case{"Error initalizing driver or VOKARIS.EXE not installed.\n",
                "",
                {"No speech: Error initalizing driver or VOKARIS.EXE not installed."}},
           Case{"Environment is not valid\n", "", {"No speech: Environment is not valid"}},
           Case{"Error initalizing driver or VOKARIS.EXE not installed.\n",
                longReason,
                {"No speech: vokaris: the sound output /dev/snd/pcmC0D0p is held by another",
                 "program and cannot be opened"}},
       }) {
    SCOPED_TRACE(c.shown.front());
    Speaking t(kMessage);
    t.wm.programs.capturedOutputOf = {{"lektaro", c.tool}, {"vokaris", c.engine}};
    t.keys().type("C\r\r\r");
    t.run();
    // Told at the main menu, the first screen that speaks; gone from the next.
    const testing_support::Shot& told = t.wm.atKey(0);
    int row = 26 - static_cast<int>(c.shown.size());
    for (const std::string& line : c.shown) EXPECT_EQ(pc::trimBlanks(told.row(row++)), line);
    EXPECT_EQ(t.wm.atKey(1).row(25).find("No speech"), std::string::npos) << t.wm.atKey(1).row(25);
    EXPECT_EQ(t.wm.tones.played, pc::kRefusalBeep) << "one beep for the whole run";
  }
}

// speech-dispatcher out of reach: the reason once, and with the own engine installed
// the offer on the row above it, said through that engine; yes keeps the engine, sends
// the run's speech to it and says the page again, anything else takes it out and leaves
// the run as it was; the row is given back either way.
TEST(Speaking, SpeechDispatcherOutOfReachOffersTheOwnEngine) {
  const char* why = "speech-dispatcher: Can't connect to unix socket /run/x: No such file\n";
  struct Case {
    const char* answer;
    bool engineInstalled;
    bool offered, taken;
  };
  for (const Case& c :
       {Case{"y", true, true, true}, {"n", true, true, false}, {"y", false, false, false}}) {
    SCOPED_TRACE(std::string(c.answer) + (c.engineInstalled ? " installed" : " missing"));
    Speaking t(kMessage);
    t.r.speechOutput.output = pc::speech_choice::Output::kDispatcher;
    t.wm.programs.capturedOutputOf = {{"lektaro", why}};
    if (!c.engineInstalled) t.wm.programs.missing = {"vokaris"};
    t.keys().type("x");  // typed during the speech: flushed, no answer
    t.keys().wait(1);
    t.keys().type(c.answer);
    std::string before = t.screen().rowText(24);
    t.r.speech->writeTalkFile(t.r, {"welcome"});
    t.r.speech->speakTalkFile(t.r);
    EXPECT_NE(testing_support::trimmedRow(t.screen(), 25)
                  .find("No speech: speech-dispatcher: Can't connect to unix socket"),
              std::string::npos);
    const Shot* asked = t.wm.firstShowing("own speech engine instead (Y/N)?");
    EXPECT_EQ(asked != nullptr, c.offered);
    if (asked) {
      EXPECT_EQ(asked->cursorRow, 24);
      EXPECT_EQ(asked->cursorCol, 58);
    }
    EXPECT_EQ(t.screen().rowText(24), before);
    // Asked aloud through the own engine, which stays for a yes; the page is said again.
    std::vector<pc::ProgramRun> runs = {kTool};
    if (c.offered) runs = {kTool, kEngineOn, kTool, c.taken ? kTool : kEngineOff};
    EXPECT_EQ(t.runs(), runs);
    if (c.offered) {
      ASSERT_GE(t.talks.size(), 2u);
      EXPECT_NE(t.talks[1].find("own speech engine instead? y or n"), std::string::npos);
      if (c.taken) {
        EXPECT_EQ(t.talks.back(), t.talks[0]);
      }
      EXPECT_EQ(pc::files::readAll("ZORAVEL$/TALK.TXT"), t.talks[0]) << "put back";
      EXPECT_EQ(t.wm.programs.variables["ZORAVEL_SPEECH"], c.taken ? "own" : "speech-dispatcher");
    }
    EXPECT_EQ(t.r.speechOutput.output, c.taken ? pc::speech_choice::Output::kOwnEngine
                                               : pc::speech_choice::Output::kDispatcher);
    // Told once a run: the next trouble says nothing and asks nothing.
    t.r.speech->speakTalkFile(t.r);
    EXPECT_EQ(t.wm.tones.played, pc::kRefusalBeep);
  }
}

struct EngineRuleCase {
  const char* activity;
  std::function<void(pc::ScriptedKeys&)> keys;
  std::vector<std::string> runs;  // of the speech programs, once the keys ran out
};

void readToTheMessagePause(pc::ScriptedKeys& keys) {
  keys.type("C\r\r");
}

// The engine goes out around outside activities and comes back afterwards; the voice
// settings and the reply index run beside it; the closing sequence takes it out for good.
// Screens speak through the tool too: the main menu at each visit ("M" below), the
// questions and pages ("Q", "P"), the goodbye ("G").
const std::string M = "lektaro", Q = M, P = M, G = M;
const EngineRuleCase kEngineRule[] = {
    {"reply index", [](pc::ScriptedKeys& k) { k.type("L"); }, {M, Q, M}},
    {"capture",
     [](pc::ScriptedKeys& k) {
       readToTheMessagePause(k);
       k.type("P1\rN");
     },
     {M, Q, P, P, Q, "hushkav", "vokaris", M}},
    {"print",
     [](pc::ScriptedKeys& k) {
       readToTheMessagePause(k);
       k.special(pc::scan::kF1);
     },
     {M, Q, P, P, "hushkav", "vokaris"}},
    {"news file", [](pc::ScriptedKeys& k) { k.type("SQ"); }, {M, "hushkav", "vokaris", M}},
    {"help", [](pc::ScriptedKeys& k) { k.type("Hx"); }, {M, "hushkav", "vokaris", "lektaro", M}},
    {"voice settings",
     [](pc::ScriptedKeys& k) { k.type("V19050C"); },
     {M, "lektaro", "lektaro", "lektaro", "lektaro", "lektaro", "lektaro on the screen", M}},
    {"DOS shell", [](pc::ScriptedKeys& k) { k.type("D"); }, {M, "hushkav", "vokaris", M}},
    {"closing", [](pc::ScriptedKeys& k) { k.type("Q"); }, {M, G, "hushkav"}},
};

// The speech programs run, by name.
std::vector<std::string> speechRuns(const std::vector<pc::ProgramRun>& runs) {
  std::vector<std::string> speech;
  for (const pc::ProgramRun& run : runs) {
    const std::string& name = run.argv.front();
    if (name != "lektaro" && name != "hushkav" && name != "vokaris") continue;
    speech.push_back(run.output == pc::Output::kScreen ? name + " on the screen" : name);
  }
  return speech;
}

TEST(Speaking, TheEngineIsTakenOutAroundOutsideActivitiesAndNeverWhenSilent) {
  for (bool silent : {false, true}) {
    for (const EngineRuleCase& c : kEngineRule) {
      SCOPED_TRACE(std::string(c.activity) + (silent ? ", silent" : ""));
      Speaking t(kMessage, silent);
      t.folder.write("zoravel.cfg",
                     "ed\r\nNONE\r\nME\r\nQWK\\\r\nX\r\nX\r\n1\r\n1\r\n5\r\n5\r\n5\r\n");
      t.folder.write("ZORAVEL$/NEWS", "Board news\r\n");
      t.r.packet.available.news = true;
      t.r.packet.newsFile = "NEWS";
      reader::connectListings(t.r.screens);
      reader::connectCapture(t.r.screens);
      reader::connectReplies(t.r.screens);
      c.keys(t.keys());
      try {
        t.run();
      } catch (const reader::EndProgram&) {
      }
      std::vector<std::string> expected;
      if (!silent) expected = c.runs;
      EXPECT_EQ(speechRuns(t.runs()), expected);
    }
  }
}

}  // namespace
