// Connects the message editor and the reply index to the keys of the main menu ("E", "L")
// and of the message screen's pause ("R", "L").
#pragma once

#include "reader/shared/state/screen_links.h"

namespace reader {

// Each screen runs with the resident speech engine taken out of memory and put back
// afterwards, and marks that replies were written, so that closing packs them.
void connectReplies(ScreenLinks& links);

}  // namespace reader
