// One run of the reader from the start sequence on, and the program around it.
#pragma once

#include <string>

#include "pc/machine.h"
#include "reader/shared/state/reader.h"

namespace reader {

// The start sequence, then the top level until the user ends the run. A `givenPacket`
// (its name in the packet folder, as listed) is opened without showing the list.
void run(Reader& reader, const std::string& givenPacket = "");

// Runs the reader, again from the start after each restart, until it ends; the exit
// status. The given packet is opened by the first run only. A fatal file error leaves as
// pc::FileError for the caller to report.
int runProgram(pc::Machine& machine, const std::string& commandLine,
               const std::string& givenPacket = "");

}  // namespace reader
