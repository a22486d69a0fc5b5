// The main menu's key loop: the menu is drawn, then the keyboard is polled and each key
// is compared, in capitals, with the fifteen commands.
#pragma once

#include "reader/shared/state/reader.h"
#include "reader/zoravel/run/next_step.h"

namespace reader {

// Returns where the chosen command leads; "Q" ends the program through the closing
// sequence.
Next mainMenu(Reader& reader);

}  // namespace reader
