// Replies left in the work directory by a run that never reached its end are packed into
// their reply packet at the next start, instead of being deleted with the other leftovers.
#pragma once

#include <string>
#include <vector>

#include "pc/machine.h"

namespace reader {

struct RescueResult {
  std::vector<std::string> saved;  // reply packets that took a leftover reply file
  std::vector<std::string> kept;   // reply files that could not be moved and stay put
};

// The reply packet base name that block 1 of a reply message file names, when it is a
// plain base name of at most 8 characters (no path, no wildcard); empty otherwise.
std::string replyPacketBaseName(std::string_view block1);

// Moves each reply message file in `dir` that holds replies into packetDir + the base
// name its block 1 gives + ".rep" (created or updated). A file that cannot be moved, or
// whose block 1 names no plain packet, is kept where it is.
RescueResult rescueLeftoverReplies(const std::string& dir, const std::string& packetDir);

// The same, telling the user in one line what became of each file.
void rescueLeftoverReplies(pc::Machine& machine, const std::string& dir,
                           const std::string& packetDir);

}  // namespace reader
