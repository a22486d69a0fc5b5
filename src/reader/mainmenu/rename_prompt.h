// The boxed field in which the user types a packet's new file name.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

// The characters a new name may hold; typed letters are taken in capitals.
inline constexpr std::string_view kNameCharacters = " .ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890-";
inline constexpr int kRenameToneHz = 197;

// Asks for the new name of `fileName` in `packetDir` (which ends in its separator) and
// renames the file. Enter on an empty field renames nothing. A rename the file system
// refuses (the new name exists, or is not valid) leaves the file as it was and says so
// on one line; it does not end the program. Keys still waiting afterwards are dropped.
void renamePrompt(pc::Machine& machine, const std::string& packetDir, const std::string& fileName);

}  // namespace reader
