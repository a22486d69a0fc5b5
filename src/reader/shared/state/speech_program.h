// The resident speech engine is taken out of memory around outside activities and put
// back afterwards; silent mode, and speech through speech-dispatcher, never touch it.
#pragma once

#include "reader/shared/state/reader.h"

namespace reader {

// The own engine speaks this run: not silent, and not sent to speech-dispatcher.
bool ownEngineSpeaks(const Reader& reader);

void speechProgramOff(const Reader& reader);
void speechProgramOn(const Reader& reader);

}  // namespace reader
