// The central dispatcher and the loop of the reading screens around it: every command
// ends by returning where it leads, and the loop goes there, until the closing sequence
// ends the program.
#pragma once

#include "reader/shared/state/packet.h"
#include "reader/shared/state/reader.h"
#include "reader/zoravel/run/next_step.h"

namespace reader {

inline constexpr double kNotFoundSeconds = 1;

// From the end of the index build on: takes over the opened packet and runs the
// dispatcher, the main menu, the prompts, the reading passes and the message screen.
[[noreturn]] void runMainLoop(Reader& reader, const Packet& packet);

// One visit of the dispatcher: the title screen, then the name search, the conference
// choice, the report of a pass that found nothing, a reading pass or the main menu.
Next dispatch(Reader& reader);

// Goes one step of the loop from `next`.
Next runStep(Reader& reader, Next next);

// Why the last pass found nothing, centred on row 16.
void reportNotFound(const Reader& reader);

}  // namespace reader
