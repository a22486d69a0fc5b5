// The conference chooser: the packet's conferences four to a row, ten rows a page, and a
// line typed for the conference; Enter alone shows the next page.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

enum class ChooserBanner {
  kDrawn,     // the message editor's: the title banner first, and again after the last page
  kLeftAlone  // the carbon copy list's: the banner stays as the caller left it
};

// Returns the line typed, whose first character is a digit: "5", "5X", "12".
std::string chooseConference(pc::Machine& machine, const std::string& conferenceList,
                             ChooserBanner banner);

}  // namespace reader
