// A packet that cannot be read does not end the reader: what is wrong with it is shown and
// said, the work folder is emptied (the user's replies kept) and the packet list comes
// back, so the other packets stay readable.
#pragma once

#include <string>

#include "pc/files/file_error.h"
#include "reader/shared/state/reader.h"

namespace reader {

// The line that says why `fileName` cannot be read.
std::string brokenPacketLine(const std::string& fileName, const pc::FileError& error);

// Opens the chosen packet into reader.packet and builds its index. False when the packet
// cannot be read (no archive, no CONTROL.DAT or MESSAGES.DAT, too many entries, ...),
// once that has been shown and said and the work folder emptied. A full disk is no fault
// of the packet: it still ends the run (pc::FileError).
bool openChosenPacket(Reader& reader, const std::string& fileName);

}  // namespace reader
