// The automatic message cycle question: go on to the next page by itself after 5 seconds.
#pragma once

#include "pc/machine.h"
#include "reader/shared/state/config.h"

namespace reader {

// Asks "on or off" unless `setting` (from the configuration) answers it; a setting used
// once is cleared, so the next time the question is asked. Shows the answer and pauses 2
// seconds. Returns whether the cycle is on.
bool automaticCyclePrompt(pc::Machine& machine, CycleSetting& setting);

}  // namespace reader
