// When speech cannot start (no engine, no sound output), the user hears a beep and
// reads why on the bottom row, which no screen uses, so it stays in view.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

// `report` is what the speaking tool printed instead of speaking.
void tellSpeechTrouble(pc::Machine& machine, const std::string& report);

// The one line shown: the first line of the report, or the engine's own reason when the
// tool only found it missing.
std::string speechTroubleLine(pc::Machine& machine, const std::string& report);

}  // namespace reader
