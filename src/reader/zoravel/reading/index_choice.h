// "Index by:": which filter the message index browser lists by, and the current-name
// screen that sets up reading the user's own mail (with the alias) through the index.
#pragma once

#include "reader/shared/state/reader.h"
#include "reader/zoravel/run/next_step.h"

namespace reader {

// Switches index mode on and waits for T, F, C, Y or M. Leads to the dispatcher (the name
// search or the conference choice, or the main menu) or, for "Y", to the reading pass.
Next indexByPrompt(Reader& reader);

// The user's own name as the TO name, and the alias asked for (Enter keeps the old one,
// in capitals). Clears the FROM filter and the conference choice.
void currentNameScreen(Reader& reader);

}  // namespace reader
