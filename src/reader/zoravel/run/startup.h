// The start sequence: the command line, the title banner, the configuration and the
// work directory made ready.
#pragma once

#include <cstdint>
#include <string>

#include "reader/shared/state/reader.h"

namespace reader {

// The command line as the PC hands it over: the arguments joined by single blanks.
std::string joinCommandLine(int argc, const char* const* argv);
// Only the whole command line "/S" (any case) is silent; " /S" or "/S X" is not.
bool isSilentCommandLine(const std::string& commandLine);

// A reply message file up to this size holds only its first block: nothing the user
// wrote. A larger one left by an interrupted run holds replies and is kept.
inline constexpr std::uint64_t kEmptyReplyFileSize = 128;

// Removes the directory if an earlier run left it empty, makes it, removes the list
// files when a bookmark list ("head.lst") is there, and removes reply message files
// that hold no replies.
void prepareWorkDirectory(const std::string& dir);

// What the configuration and the environment say of speech: silent (item 15), the
// screen-reader mode (item 14: silent too, screens drawn plain) and where speech goes.
void takeSpeechSettings(Reader& reader);

// Banner, configuration (a failure is a pc::FileError, before the work directory is
// touched), the "creating" line and the work directory.
void startUp(Reader& reader);

}  // namespace reader
