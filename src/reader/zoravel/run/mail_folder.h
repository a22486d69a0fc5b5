// Where the reader works: the folder of zoravel.cfg, and the packet named on the command
// line placed in its packet folder.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "pc/files/folder_lock.h"
#include "pc/text/text_sink.h"

namespace reader {

// A packet on the command line that cannot be opened as one: its name is not a packet's,
// or the packet folder already holds another file of that name.
struct PacketRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Enters the mail folder: the current folder when it holds zoravel.cfg, else, when the
// user's configuration folder does, the user's state folder (pc::user_folders): the
// settings are then read from the configuration folder (settingsPath), and the work
// folder and captures made in the state folder. When neither does, says so in two lines on `err`
// and returns false; so it does, in one line, when that zoravel.cfg is not the user's own
// (pc::files::settingsRefusal).
bool enterMailFolder(pc::TextSink& err);

// One reader to a mail folder: the lock of the folder entered, taken before anything in it
// is touched. Nothing, and `err` told who reads it, when another reader holds it.
std::optional<pc::files::FolderLock> lockMailFolder(pc::TextSink& err);

// The packet file at `path` (absolute) as the packet list names it in `packetDirectory`.
// A file outside that folder is copied in first, and `note` says so. A missing file is a
// pc::FileError.
std::string placeGivenPacket(const std::string& path, const std::string& packetDirectory,
                             pc::TextSink& note);

}  // namespace reader
