// The resident speech engine is taken out of memory around outside activities and put
// back afterwards; silent mode never touches it.
#pragma once

#include "pc/machine.h"

namespace reader {

void speechProgramOff(pc::Machine& machine, bool silent);
void speechProgramOn(pc::Machine& machine, bool silent);

}  // namespace reader
