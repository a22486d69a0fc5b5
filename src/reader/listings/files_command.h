// The file screens behind the main menu keys F, W, B, S and T (and the reading screen's
// T): new files, welcome, bulletins, news and attachments.
#pragma once

#include <string>

#include "reader/shared/state/screen_links.h"

namespace reader {

struct Reader;

inline constexpr double kNotFoundPauseSeconds = 1;

// Runs the screen, or says that the packet holds none; then leaves the pending command for
// where it was called from (back to the message, or the main menu).
void filesCommand(Reader& reader, FileScreen screen, CalledFrom from);

// A name the packet gives for one of its files is used only as a plain name inside the
// work directory: no directory part, no drive, not "." or "..".
bool isPlainFileName(const std::string& name);

}  // namespace reader
