// The search summary printed and spoken at the end of the board block: the names and the
// conference the pass searched for, and the packet's message count.
#pragma once

#include "reader/shared/state/reader.h"

namespace reader {

// Prints from the cursor's row on and writes each line to the speech path.
void showSearchSummary(const Reader& reader);

}  // namespace reader
