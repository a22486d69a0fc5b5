// The name search: which addressed-to and from names a reading pass looks for. It hands
// on to the conference choice through the pending command.
#pragma once

#include "reader/shared/state/reader.h"

namespace reader {

// Sets the pending command to "C" when names were asked, or clears it for the main menu.
// In index mode the "Index by:" key answers which field is asked.
void nameSearch(Reader& reader);

// Whether `name` is the user's own: both trimmed and compared in capitals.
bool isOwnName(const std::string& name, const std::string& userName);

}  // namespace reader
