// Emptying the work directory without ever losing the user's replies: a reply message
// file that holds more than its first block is kept until it is safely in a reply packet.
#pragma once

#include <string>
#include <vector>

namespace reader {

// Whether a file of the work directory is a reply message file holding replies.
bool holdsReplies(const std::string& dir, const std::string& name);

// Deletes everything in `dir` but the names in `keep` (compared without regard to case)
// and the reply message files that hold replies; returns the reply files kept.
std::vector<std::string> emptyWorkDirectory(const std::string& dir,
                                            const std::vector<std::string>& keep = {});

// Empties `dir` the same way and removes it when nothing is left in it. Returns the reply
// files kept (the directory then stays).
std::vector<std::string> removeWorkDirectory(const std::string& dir);

}  // namespace reader
