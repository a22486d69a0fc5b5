// The bulletin list: the packet's bulletin files in the highlight grid, each shown on the
// bulletin text screen when picked.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

inline constexpr const char* kBulletinListing = "BULLETIN.TXT";
inline constexpr const char* kBulletinNames = "BULLETIN.TMP";

void bulletinList(pc::Machine& machine);

// A bulletin's entry from its listing line ("BLT-12   3 ..."): name, conference and
// bulletin number, padded to 39 characters.
std::string bulletinEntry(const std::string& line);

}  // namespace reader
