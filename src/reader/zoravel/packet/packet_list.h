// The packet list: the packets of the packet directory, two to a row and 18 to a page,
// with a highlight bar to pick, delete or rename one.
#pragma once

#include <optional>
#include <string>

#include "reader/shared/state/reader.h"

namespace reader {

inline constexpr const char* kPacketPattern = "*.?W?";
// The exit status when the packet folder holds no packet.
inline constexpr int kNoPacketsStatus = 1;
inline constexpr const char* kPacketSortFile = "qwkfiles.srt";
inline constexpr int kPacketsPerPage = 18;

// The packet file name a highlighted entry gives: its first 12 characters once leading
// blanks are removed, name columns 1-8 and extension columns 10-12; empty when that is
// no plain file name.
std::string packetFileNameFrom(const std::string& highlighted);

// Lists the packets and waits for the user. Returns the packet file name picked, or
// nothing when the user quits. With no packet at all it reports so and ends the program
// (EndProgram); a delete or a rename restarts it (RestartProgram).
std::optional<std::string> choosePacket(Reader& reader);

}  // namespace reader
