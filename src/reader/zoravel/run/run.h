// One run of the reader from the start sequence on, and the program around it.
#pragma once

#include <string>

#include "pc/machine.h"
#include "reader/shared/state/reader.h"

namespace reader {

// Connects every module's screens and speech to the reader; throws std::logic_error
// naming any screen left unconnected, so a wiring fault ends the first start.
void connectScreens(Reader& reader);

// The start sequence, then the top level until the user ends the run. A `givenPacket`
// (its name in the packet folder, as listed) is opened without showing the list.
void run(Reader& reader, const std::string& givenPacket = "");

// How a run of the program ended: its exit status, and for an early end the reason, for
// the caller to write once the screen is given back.
struct ProgramEnd {
  int status = 0;
  std::string reason;
};

// Runs the reader, again from the start after each restart, until it ends. The given
// packet is opened by the first run only. A fatal file error leaves as pc::FileError for
// the caller to report.
ProgramEnd runProgram(pc::Machine& machine, const std::string& commandLine,
                      const std::string& givenPacket = "");

}  // namespace reader
