#include "reader/timbral/voice/voice_settings.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "pc/files/files.h"
#include "pc/files/text_reader.h"
#include "pc/files/user_folders.h"
#include "pc/product.h"
#include "pc/speech_choice.h"
#include "pc/terminal/keys.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "reader/shared/state/config.h"
#include "reader/shared/state/speech_path.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

using pc::operator""_cp;

namespace {

// The reader may work in its state folder; its settings stay where they are.
std::string configPath() {
  return pc::user_folders::settingsPath(pc::product::kConfigFile);
}

constexpr int kKeptItems = 6;
constexpr int kPromptRow = 17;
constexpr int kText = 0, kKey = 4;
constexpr std::string_view kDigits = "0123456789";

// The six leading items as they stand, the items after item 12, and the line end the
// file uses.
struct KeptItems {
  std::string lines;  // each with its line end
  std::string lineEnd;
  std::vector<std::string> later;  // item 13 on, each without its line end
};

constexpr int kRewrittenItems = 6;  // the first voice value to item 12

std::string lineEndOf(const std::string& content) {
  std::size_t end = content.find_first_of("\r\n");
  if (end == std::string::npos || content.compare(end, 2, "\r\n") == 0) return "\r\n";
  return std::string(1, content[end]);
}

KeptItems readKeptItems() {
  std::string content = pc::files::readSettings(configPath());
  pc::TextReader reader(content, pc::product::kConfigFile);
  KeptItems kept{.lines = {}, .lineEnd = lineEndOf(content), .later = {}};
  for (int i = 0; i < kKeptItems; ++i) kept.lines += reader.readLine() + kept.lineEnd;
  for (int i = 0; i < kRewrittenItems && !reader.atEnd(); ++i) reader.readLine();
  while (!reader.atEnd()) kept.later.push_back(reader.readLine());
  return kept;
}

// Values written here with speech-dispatcher are the ones in force there from now on.
void markVoiceValuesInForce(KeptItems& kept, VoiceUse use) {
  if (use != VoiceUse::kDispatcher) return;
  std::string item(pc::speech_choice::kDispatcherVoiceValuesItem);
  if (kept.later.empty())
    kept.later.push_back(item);
  else
    kept.later.front() = item;
}

// Which voice speech-dispatcher speaks with, read afresh: the file is the truth.
std::string voiceInForce() {
  return readConfig(configPath()).speech.ownVoiceValues
             ? "Voice In Force: These Settings"
             : "Voice In Force: Speech-Dispatcher's Own (These Settings Once Chosen)";
}

// The values the file holds after the first voice value; a missing or wrong one is the
// screen's default.
VoiceAnswers readVoiceAnswers() {
  Config config = readConfig(configPath());
  VoiceAnswers a;
  char* values[] = {&a.tone, &a.volume, &a.pitch, &a.speed};
  std::string_view allowed[] = {"01", kDigits, kDigits, kDigits};
  for (std::size_t i = 0; i < 4 && i + 1 < config.voiceLines.size(); ++i) {
    std::string value = pc::trimBlanks(config.voiceLines[i + 1]);
    if (value.size() == 1 && allowed[i].find(value[0]) != std::string_view::npos)
      *values[i] = value[0];
  }
  a.languages = config.languageVoices ? '1' : '0';
  return a;
}

struct Question {
  std::string_view subject;  // "Voice Tone Setting <"
  std::string_view low, high;
  std::string_view allowed;
  std::string_view spoken;  // the question as a listener hears it
};

const Question kTone{"Voice Tone Setting <", "for BASS ■ "_cp, "for TREBLE>", "01",
                     "voice tone: 0 for bass, 1 for treble"};
const Question kVolume{"Voice Volume Setting <", "for Softest ■ "_cp, "for Loudest>", kDigits,
                       "voice volume: 0 for softest, 9 for loudest"};
const Question kPitch{"Voice Pitch Setting <", "for Lowtest ■ "_cp, "for Highest>", kDigits,
                      "voice pitch: 0 for lowest, 9 for highest"};
const Question kSpeed{"Voice Speed Setting <", "for Slowest ■ "_cp, "for Fastest>", kDigits,
                      "voice speed: 0 for slowest, 9 for fastest"};
const Question kLanguages{"Conference Language Voices <", "for OFF ■ "_cp, "for ON>", "01",
                          "conference language voices: 0 for off, 1 for on"};

constexpr int kInForceRow = 20;

// Other keys are ignored without a word.
char answer(pc::Machine& machine, const Question& q, VoiceUse use) {
  pc::Screen& screen = machine.screen();
  screen.clear();
  std::string first(1, q.allowed.front()), last(1, q.allowed.back());
  printCentred(screen, kPromptRow,
               {{std::string(q.subject), kText},
                {first + " ", kKey},
                {std::string(q.low), kText},
                {last + " ", kKey},
                {std::string(q.high), kText}});
  machine.say(std::string(q.spoken));
  if (use == VoiceUse::kDispatcher) {
    std::string inForce = voiceInForce();
    printCentred(screen, kInForceRow, inForce);
    if (&q == &kTone) machine.say(inForce);
  }
  for (;;) {
    std::string key = machine.waitKey();
    if (key.size() == 1 && q.allowed.find(key[0]) != std::string_view::npos) return key[0];
  }
}

void showSummary(pc::Screen& screen, const VoiceAnswers& a) {
  screen.clear();
  screen.setForeground(1);
  printCentred(screen, 16, "SETUP COMPLETE");
  auto value = [](char c) { return Piece{std::string(1, c), kKey}; };
  printCentred(screen, 18,
               {{"Tone: ", kText},
                value(a.tone),
                {std::string(" ■ Volume: "_cp), kText},
                value(a.volume),
                {std::string(" ■ Pitch: "_cp), kText},
                value(a.pitch),
                {std::string(" ■ Speed: "_cp), kText},
                value(a.speed)});
  printCentred(screen, 19, {{"Language Voices: ", kText}, value(a.languages)});
}

std::string testText(const VoiceAnswers& a) {
  const std::vector<std::string> lines = {
      "Testing vo-karis voice module settings",
      std::string("tone ") + a.tone,
      std::string("vol-ume ") + a.volume,
      std::string("Pitch ") + a.pitch,
      std::string("Speed ") + a.speed,
      std::string("language voices ") + (a.languages == '1' ? "on" : "off"),
      "press R to re-configure voyce setting...or...Cee to continue",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void showLastPrompt(pc::Screen& screen) {
  constexpr int kPrompt = 8;
  printCentred(screen, 23,
               {{"Press <", kPrompt},
                {"R", kKey},
                {std::string(">econfigure Voice Settings ■ <"_cp), kPrompt},
                {"C", kKey},
                {">ontinue", kPrompt}});
}

// True for R (ask again), false for C.
bool askAgain(pc::Machine& machine) {
  for (;;) {
    std::string key = machine.waitKey();
    if (key.size() != 1) continue;
    char c = pc::upperAscii(key[0]);
    if (c == 'R') return true;
    if (pc::leaves(c, 'C')) return false;
  }
}

}  // namespace

std::string voiceConfiguration(const std::string& keptLines, const VoiceAnswers& a,
                               const std::string& lineEnd,
                               const std::vector<std::string>& laterItems) {
  std::string text = keptLines + "1" + lineEnd;
  for (char value : {a.tone, a.volume, a.pitch, a.speed}) text += value + lineEnd;
  // Off is the file without it, as files written before it have it, unless items follow.
  if (a.languages == '1')
    text += std::string(kLanguageVoicesOn) + lineEnd;
  else if (!laterItems.empty())
    text += "0" + lineEnd;
  for (const std::string& item : laterItems) text += item + lineEnd;
  return text;
}

char stepVoiceSpeed(int step, VoiceUse use) {
  KeptItems kept = readKeptItems();
  markVoiceValuesInForce(kept, use);
  VoiceAnswers a = readVoiceAnswers();
  int speed = std::clamp(a.speed - '0' + step, 0, 9);
  a.speed = static_cast<char>('0' + speed);
  pc::files::replaceAtomically(configPath(),
                               voiceConfiguration(kept.lines, a, kept.lineEnd, kept.later));
  return a.speed;
}

VoiceAnswers voiceSettings(pc::Machine& machine, VoiceUse use) {
  pc::Screen& screen = machine.screen();
  drawTitleBanner(machine);
  std::string talkFile = workPath(pc::product::kTalkFileName);
  VoiceAnswers a;
  do {
    KeptItems kept = readKeptItems();
    a.tone = answer(machine, kTone, use);
    a.volume = answer(machine, kVolume, use);
    a.pitch = answer(machine, kPitch, use);
    a.speed = answer(machine, kSpeed, use);
    a.languages = answer(machine, kLanguages, use);
    showSummary(screen, a);
    markVoiceValuesInForce(kept, use);
    // Written beside the old one and renamed over it: a crash keeps one whole file.
    pc::files::replaceAtomically(configPath(),
                                 voiceConfiguration(kept.lines, a, kept.lineEnd, kept.later));
    if (use == VoiceUse::kDispatcher) printCentred(screen, kInForceRow, voiceInForce());
    pc::files::writeAll(talkFile, testText(a));
    // The speaking tool's own messages (a missing driver, say) show below the summary.
    screen.newLine();
    machine.run({pc::product::kSpeakingTool}, pc::Output::kScreen);
    showLastPrompt(screen);
  } while (askAgain(machine));
  pc::files::removeFile(talkFile);
  return a;
}

}  // namespace reader
