// The shared reader state: one record for a whole run, handed by reference to every
// screen. A restart builds a fresh one, so every value is back at its start.
#pragma once

#include <string>

#include "pc/machine.h"
#include "reader/zoravel/config.h"

namespace reader {

struct Reader {
  Reader(pc::Machine& m, const std::string& commandLineAsGiven);

  pc::Machine& machine;
  std::string commandLine;  // the whole command line, in capitals
  bool silent = false;      // started with "/S": no speech engine, no speaking tool
  Config config;
};

}  // namespace reader
