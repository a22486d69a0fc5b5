// Leaving the program from any depth of screens: thrown, and handled where the program
// runs (runProgram), so no screen calls the start or the end of the program itself.
#pragma once

#include <string>

namespace reader {

// Discards all state and runs the start sequence again (after a packet was deleted or
// renamed).
struct RestartProgram {};
// Ends the program; the closing work is done before this is thrown. A status other than
// 0 says the run found nothing to do (no packet to read), and `reason` says why in a line
// written where it stays, after the screen is given back.
struct EndProgram {
  int status = 0;
  std::string reason;
};

}  // namespace reader
