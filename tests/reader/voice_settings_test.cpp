// The voice settings screen: its five questions, zoravel.cfg written again with its six
// leading items untouched, the spoken test with the tool's messages on the terminal.
#include "reader/timbral/voice/voice_settings.h"

#include <gtest/gtest.h>

#include "pc/files/files.h"
#include "reader/shared/state/config.h"
#include "support/headless.h"
#include "support/watched.h"

namespace {

using testing_support::Shot;

// Item 1 with leading blanks, a comma and quotation marks; the rest as a user writes it.
const std::string kKept = "  edit \"my file\", --wait\r\nNONE\r\nSPARKY\r\nC:\\QWK\\\r\nN\r\nS\r\n";

struct Screen {
  testing_support::TempFolder folder;
  testing_support::WatchedMachine wm;
  std::vector<std::string> talks;  // the talk file each time the tool ran

  explicit Screen(const std::string& config = kKept + "1\r\n0\r\n5\r\n5\r\n5\r\n") {
    folder.write("zoravel.cfg", config);
    pc::files::makeDirectory("ZORAVEL$");
    wm.programs.effect = [this](const pc::ProgramRun&) {
      talks.push_back(pc::files::readAll("ZORAVEL$/TALK.TXT"));
    };
  }
  void run(const std::string& keys) {
    wm.script.type(keys);
    reader::voiceSettings(wm.machine());
  }
};

TEST(VoiceSettings, TheSpeakingToolsMessagesStayOnTheScreen) {
  Screen t;
  t.wm.programs.capturedOutput = "Environment is not valid\n";
  t.run("19050C");
  const Shot& done = t.wm.atKey(5);  // the C: the message was printed before it
  bool shown = false;
  for (int row = 12; row <= 24; ++row)
    shown = shown || done.row(row).find("Environment is not valid") != std::string::npos;
  EXPECT_TRUE(shown);
}

TEST(VoiceSettings, AnswersGoIntoTheConfigurationAndAreSpoken) {
  Screen t;
  t.run("19051C");

  EXPECT_EQ(t.folder.read("zoravel.cfg"), kKept + "1\r\n1\r\n9\r\n0\r\n5\r\n1\r\n");
  EXPECT_EQ(t.wm.programs.runs, (std::vector<pc::ProgramRun>{{{"lektaro"}, pc::Output::kScreen}}));
  EXPECT_EQ(t.talks, std::vector<std::string>{"Testing vo-karis voice module settings\r\n"
                                              "tone 1\r\n"
                                              "vol-ume 9\r\n"
                                              "Pitch 0\r\n"
                                              "Speed 5\r\n"
                                              "language voices on\r\n"
                                              "press R to re-configure voyce setting...or...Cee "
                                              "to continue\r\n"});
  EXPECT_FALSE(pc::files::exists("ZORAVEL$/TALK.TXT"));

  const Shot& done = t.wm.atKey(5);  // the C
  EXPECT_EQ(done.row(16).substr(32), "SETUP COMPLETE");
  EXPECT_EQ(done.foreground(16, 33), 1);
  EXPECT_EQ(done.text(18, 20, 41), "Tone: 1 ■ Volume: 9 ■ Pitch: 0 ■ Speed: 5");
  for (int col : {20, 27, 39, 50}) EXPECT_EQ(done.foreground(18, col), 0) << col;
  for (int col : {26, 38, 49, 60}) EXPECT_EQ(done.foreground(18, col), 4) << col;
  EXPECT_EQ(done.text(19, 31, 18), "Language Voices: 1");
  EXPECT_EQ(done.foreground(19, 48), 4);
  EXPECT_EQ(done.text(23, 16, 47), "Press <R>econfigure Voice Settings ■ <C>ontinue");
  EXPECT_EQ(done.foreground(23, 16), 8);
  EXPECT_EQ(done.foreground(23, 23), 4);
  EXPECT_EQ(done.foreground(23, 54), 4);
  EXPECT_EQ(done.background(23, 16), 7);
}

// A listener hears each question as it comes; the test sentence is the tool's.
TEST(VoiceSettings, EachQuestionIsSaidAsItIsAsked) {
  Screen t;
  std::vector<std::vector<std::string>> heard;
  t.wm.machine().installSpeaker([&](std::vector<std::string> lines) { heard.push_back(lines); });
  for (char key : std::string("19051")) {
    t.wm.script.wait(1);
    t.wm.script.type(std::string(1, key));
  }
  t.run("C");
  EXPECT_EQ(heard, (std::vector<std::vector<std::string>>{
                       {"voice tone: 0 for bass, 1 for treble"},
                       {"voice volume: 0 for softest, 9 for loudest"},
                       {"voice pitch: 0 for lowest, 9 for highest"},
                       {"voice speed: 0 for slowest, 9 for fastest"},
                       {"conference language voices: 0 for off, 1 for on"}}));
}

struct Prompt {
  int key;  // the key the prompt is shown at
  int col;
  std::string text;
  std::vector<int> keyCols;  // where the two allowed keys stand, in colour 4
};

// Keys that are not answers are ignored: letters anywhere, and 2 to 9 at the tone.
TEST(VoiceSettings, EachQuestionWaitsForOneOfItsKeys) {
  Screen t;
  t.run(
      "x91"
      "a7"
      "Q3"
      "-4"
      "91"
      "zC");
  EXPECT_EQ(t.folder.read("zoravel.cfg"), kKept + "1\r\n1\r\n7\r\n3\r\n4\r\n1\r\n");
  const Prompt prompts[] = {
      {0, 17, "Voice Tone Setting <0 for BASS ■ 1 for TREBLE>", {37, 50}},
      {3, 14, "Voice Volume Setting <0 for Softest ■ 9 for Loudest>", {36, 52}},
      {5, 14, "Voice Pitch Setting <0 for Lowtest ■ 9 for Highest>", {35, 51}},
      {7, 14, "Voice Speed Setting <0 for Slowest ■ 9 for Fastest>", {35, 51}},
      {9, 16, "Conference Language Voices <0 for OFF ■ 1 for ON>", {44, 56}},
  };
  for (const Prompt& p : prompts) {
    const Shot& shot = t.wm.atKey(static_cast<std::size_t>(p.key));
    SCOPED_TRACE(p.text);
    EXPECT_EQ(shot.row(17), std::string(static_cast<std::size_t>(p.col - 1), ' ') + p.text);
    EXPECT_EQ(shot.foreground(17, p.col), 0);
    EXPECT_EQ(shot.background(17, p.col), 7);
    for (int col : p.keyCols) EXPECT_EQ(shot.foreground(17, col), 4) << col;
  }
}

TEST(VoiceSettings, ReconfiguringAsksAgainAndKeepsTheLeadingItems) {
  Screen t;
  t.run(
      "00001R"
      "19990r"
      "01230C");
  EXPECT_EQ(t.folder.read("zoravel.cfg"), kKept + "1\r\n0\r\n1\r\n2\r\n3\r\n");
  EXPECT_EQ(t.wm.programs.runs.size(), 3u);
  ASSERT_EQ(t.talks.size(), 3u);
  EXPECT_NE(t.talks[1].find("tone 1\r\nvol-ume 9\r\n"), std::string::npos);
  EXPECT_NE(t.talks[0].find("language voices on\r\n"), std::string::npos);
}

// A file written with line feeds alone keeps them, so it stays as its writer made it.
TEST(VoiceSettings, TheConfigurationKeepsItsLineEnds) {
  Screen t("vi\nNONE\nME\n/qwk/\nX\nX\n1\n0\n5\n5\n5\n");
  t.run("12341C");
  EXPECT_EQ(t.folder.read("zoravel.cfg"), "vi\nNONE\nME\n/qwk/\nX\nX\n1\n1\n2\n3\n4\n1\n");
}

// A speed step at the pause keeps the language voices as they were set.
TEST(VoiceSettings, ASpeedStepKeepsTheLanguageVoices) {
  Screen t(kKept + "1\r\n0\r\n5\r\n5\r\n5\r\n1\r\n");
  EXPECT_EQ(reader::stepVoiceSpeed(1), '6');
  EXPECT_EQ(t.folder.read("zoravel.cfg"), kKept + "1\r\n0\r\n5\r\n5\r\n6\r\n1\r\n");
}

// The items after 12 are kept, item 12 written before them; values written while speech
// goes to speech-dispatcher become the ones in force there (item 13 "2"), and the
// screen says which voice is in force before and after.
TEST(VoiceSettings, LaterItemsStayAndSpeechDispatcherTakesTheValuesSetOnPurpose) {
  using reader::VoiceUse;
  const std::string voice = "1\r\n0\r\n5\r\n5\r\n5\r\n";
  struct Case {
    std::string later;
    VoiceUse use;
    std::string written;  // after the new voice values
  };
  for (const Case& c : {Case{"0\r\n1\r\n1\r\nL\r\n", VoiceUse::kOwnEngine, "0\r\n1\r\n1\r\nL\r\n"},
                        {"1\r\n1\r\n", VoiceUse::kDispatcher, "0\r\n2\r\n"},
                        {"", VoiceUse::kDispatcher, "0\r\n2\r\n"},
                        {"0\r\n2\r\n0\r\nL\r\n", VoiceUse::kDispatcher, "0\r\n2\r\n0\r\nL\r\n"}}) {
    SCOPED_TRACE(c.later);
    Screen t(kKept + voice + c.later);
    bool before = reader::readConfig().speech.ownVoiceValues;
    t.wm.script.type("12340C");
    reader::voiceSettings(t.wm.machine(), c.use);
    EXPECT_EQ(t.folder.read("zoravel.cfg"), kKept + "1\r\n1\r\n2\r\n3\r\n4\r\n" + c.written);
    const std::string own = "Voice In Force: Speech-Dispatcher's Own";
    const std::string these = "Voice In Force: These Settings";
    bool dispatcher = c.use == VoiceUse::kDispatcher;
    EXPECT_EQ(t.wm.atKey(0).row(20).find(before ? these : own) != std::string::npos, dispatcher);
    EXPECT_EQ(t.wm.atKey(5).row(20).find(these) != std::string::npos, dispatcher);
  }
  Screen t(kKept + voice + "0\r\n1\r\n");
  EXPECT_EQ(reader::stepVoiceSpeed(-1, VoiceUse::kDispatcher), '4');
  EXPECT_EQ(t.folder.read("zoravel.cfg"), kKept + "1\r\n0\r\n5\r\n5\r\n4\r\n0\r\n2\r\n");
}

}  // namespace
