#include "reader/shared/state/reader.h"

#include "pc/text/ascii_text.h"
#include "reader/zoravel/run/startup.h"

namespace reader {

Reader::Reader(pc::Machine& m, const std::string& commandLineAsGiven)
    : machine(m),
      commandLine(pc::upperAscii(commandLineAsGiven)),
      silent(isSilentCommandLine(commandLine)) {}

}  // namespace reader
