// The replies of a run going into their reply packet: the reply message file, and for a
// board that reads HEADERS.DAT the one its records make (a section for every message, by
// its place in the reply message file as packed).
#pragma once

#include <string>

namespace reader {

// Moves the reply message file into the reply packet (created if missing). Throws
// pc::FileError as the archive does; the reply file then stays where it was.
void packReplies(const std::string& replyPacket, const std::string& replyFile);

// Takes the replies out of the reply packet: its reply message file and HEADERS.DAT.
void removeReplies(const std::string& replyPacket, const std::string& replyFileName);

}  // namespace reader
