// The notice that a settings file the reader would obey is left unused, and why: someone
// other than the user could have written what it says.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

// One line on `row`, centred in red, spoken, and held for a few seconds.
void showSettingsNotUsed(pc::Machine& machine, int row, const std::string& file,
                         const std::string& reason);

}  // namespace reader
