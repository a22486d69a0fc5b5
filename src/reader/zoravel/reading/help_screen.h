// The help screen: the box of command keys, shown over the main menu or the message
// screen, and read aloud line by line. A key stops the reading; another one leaves.
#pragma once

#include <string>
#include <vector>

#include "reader/shared/state/screen_links.h"

namespace reader {

struct Reader;

inline constexpr int kHelpColumn = 5;
inline constexpr int kHelpRowFromReader = 9;
inline constexpr int kHelpRowFromMenu = 11;

// The box, one string per row, in CP437.
const std::vector<std::string>& helpBox();
// What is said, as it stands: spelled for speech already, never filtered.
const std::vector<std::string>& spokenHelp();

// From the main menu it leaves the
// window cleared in colour 0 on 7 for the dispatcher; from the message screen it leaves
// rows 2 to 24 cleared in colour 15 on 9, the current message to be shown again.
void helpScreen(const Reader& reader, CalledFrom from);

}  // namespace reader
