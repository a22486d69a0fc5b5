// The opened packet's messages go into the archive of kept mail, in a process of its own
// while the user reads, unless zoravel.cfg turns the archive off.
#pragma once

#include "reader/shared/state/reader.h"

namespace reader {

void keepPacketMail(Reader& reader);

}  // namespace reader
