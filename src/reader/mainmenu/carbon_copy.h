// The carbon copy list: the names of the carbon-copy file in two columns under the title
// banner, where the user marks who gets a copy of the message just written, and adds and
// removes names. Every change is in the file at once.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

// Shows the list until F1 (true: the copies go to the marked names) or Q (false). The
// conference of a name being added is chosen from `conferenceList`.
bool carbonCopyList(pc::Machine& machine, const std::string& conferenceList,
                    const std::string& path);

}  // namespace reader
