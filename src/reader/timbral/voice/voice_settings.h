// The voice settings screen: tone, volume, pitch, speed and the conferences' language
// voices asked one key each, written into zoravel.cfg after its six leading items, and tried out at
// once by the speaking tool with its messages on the screen. R asks again, C goes back.
#pragma once

#include <string>
#include <vector>

#include "pc/machine.h"

namespace reader {

// The five answers, one character each.
struct VoiceAnswers {
  char tone = '1';
  char volume = '5';
  char pitch = '5';
  char speed = '5';
  char languages = '0';  // '1': each conference in its language's voice
};

// The configuration file as the screen writes it: the kept lines as they stood, then
// the first voice value 1 and the four voice values, item 12 (written when on, or when
// items follow it) and the items after it as they stood, each line ended by `lineEnd`.
std::string voiceConfiguration(const std::string& keptLines, const VoiceAnswers& answers,
                               const std::string& lineEnd,
                               const std::vector<std::string>& laterItems = {});

// Where the run's speech goes, for the answers the screen writes: with speech-dispatcher,
// values set here are set on purpose and take the place of the user's own voice there.
enum class VoiceUse { kOwnEngine, kDispatcher };

// The speed one step up (`step` 1) or down (-1) within 0 to 9, written as the screen
// writes its answers, the other values kept; returns the speed now set.
char stepVoiceSpeed(int step, VoiceUse use = VoiceUse::kOwnEngine);

// Runs the screen from its title banner; the caller has closed its own talk file and
// draws its own screen again afterwards. The talk file is gone when it returns; the
// answers are the ones written last. With speech-dispatcher it says which voice is in
// force.
VoiceAnswers voiceSettings(pc::Machine& machine, VoiceUse use = VoiceUse::kOwnEngine);

}  // namespace reader
