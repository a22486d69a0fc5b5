// The message screen: the messages a reading pass collected in messages.txt, page by page
// under the banner and the information bar, each shown message marked read in head.lst,
// with a pause and its command bar at every page end and message end.
#pragma once

#include "reader/shared/state/reader.h"
#include "reader/zoravel/run/next_step.h"

namespace reader {

inline constexpr int kLinesPerPage = 20;
inline constexpr double kAutomaticCycleSeconds = 5;

// Shows messages.txt from its start. Leads to the dispatcher (the main menu, or what a
// pause key asked for) or, in index mode, back to the reading pass and its browser.
Next messageScreen(Reader& reader);

// The automatic cycle question with its answer; sets the pending command to go on.
void askAutomaticCycle(Reader& reader);

// The voice settings screen with the talk file put aside around it and the reading
// screen cleared afterwards. Does nothing when no voice settings screen is connected.
void runVoiceSettings(Reader& reader);

// The pause's command bar on rows 23 and 24, as the pause draws it.
void drawCommandBar(pc::Screen& screen);

}  // namespace reader
