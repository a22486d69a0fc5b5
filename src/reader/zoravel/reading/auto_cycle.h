// The automatic message cycle question: go on to the next page by itself after 5 seconds.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

// Asks "on or off" unless `setting` ("N" on, "F" off, from the configuration) answers it;
// a setting used once is cleared, so the next time the question is asked. Shows the
// answer and pauses 2 seconds. Returns whether the cycle is on.
bool automaticCyclePrompt(pc::Machine& machine, std::string& setting);

}  // namespace reader
