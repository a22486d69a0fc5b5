// When speech cannot start (no engine, no sound output), the user hears a beep and
// reads why on the bottom row, which no screen uses; the next screen that speaks takes
// the line away, so it never stands under a screen it is not about.
#pragma once

#include <string>
#include <vector>

#include "pc/machine.h"
#include "reader/shared/state/reader.h"

namespace reader {

struct SpeechTrouble {
  std::vector<std::string> rows;  // ending on the bottom row
};

// `report` is what the speaking tool printed instead of speaking.
SpeechTrouble tellSpeechTrouble(pc::Machine& machine, const std::string& report);
void clearSpeechTrouble(pc::Screen& screen, const SpeechTrouble& shown);

// "No speech: " and the reason, in rows of 80 columns: a second row above the bottom one
// when it does not fit, broken between words.
std::vector<std::string> speechTroubleRows(const std::string& reason);

// The one line shown: the first line of the report, or the engine's own reason when the
// tool only found it missing.
std::string speechTroubleLine(pc::Machine& machine, const std::string& report);

// When speech-dispatcher could not be reached and the own engine is installed, asks on
// the row above the reason whether to speak through the own engine; yes starts it for
// the rest of the run (`speech`, the run's speech output). True when it speaks now.
bool offerOwnEngine(const Reader& reader, pc::speech_choice::Choice& speech,
                    const std::string& report, const SpeechTrouble& shown);

}  // namespace reader
