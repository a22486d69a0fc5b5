// The reading pass: walks MESSAGES.DAT with the current selection and collects the
// messages that pass into messages.txt, showing the status box and the search screen.
#pragma once

#include "reader/shared/state/reader.h"
#include "reader/zoravel/run/next_step.h"

namespace reader {

// Leads to the message screen when the pass found messages; otherwise to the dispatcher,
// which reports what was not found. In index mode the browser picks the one message (or
// sends the user back to the "Index by:" prompt, or out of the index).
Next readingPass(Reader& reader);

}  // namespace reader
