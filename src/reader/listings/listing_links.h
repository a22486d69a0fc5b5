// Connects the listings' screens to the keys of the main menu and the message screen.
#pragma once

#include "reader/shared/state/screen_links.h"

namespace reader {

// The files command (F, W, B, S, T) and the colour view of the current message (I).
void connectListings(ScreenLinks& links);

}  // namespace reader
