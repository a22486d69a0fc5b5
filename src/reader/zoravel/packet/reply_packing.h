// The replies of a run going into their reply packet: the reply message file; for a
// board that reads HEADERS.DAT the one its records make (a section for every message, by
// its place in the reply message file as packed); VOTING.DAT for the votes among them;
// TODOOR.EXT for the subscriptions waiting to be sent.
#pragma once

#include <memory>
#include <string>

#include "pc/files/folder_lock.h"

namespace reader {

// The lock of the board's reply packet in `packetDir`, which keeps the mail run from
// sending it while this reader changes it. Nothing when it cannot be had: another
// reader sharing the packet folder holds it, or the folder takes no file.
std::shared_ptr<pc::files::FolderLock> holdReplyPacket(const std::string& packetDir,
                                                       const std::string& boardId);

// Moves the reply message file into the reply packet (created if missing). Throws
// pc::FileError as the archive does; the reply file then stays where it was.
void packReplies(const std::string& replyPacket, const std::string& replyFile);

// Takes the replies out of the reply packet: its reply message file, HEADERS.DAT,
// VOTING.DAT and TODOOR.EXT.
void removeReplies(const std::string& replyPacket, const std::string& replyFileName);

inline constexpr const char* kToDoorFile = "TODOOR.EXT";

// Whether subscriptions wait beside the reply message file: the reply packet then goes to
// the board even with no message in it.
bool holdsAreaChanges(const std::string& replyFile);

}  // namespace reader
