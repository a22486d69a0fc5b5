// Keeping messages outside the packet, from the message screen's pause: capture appends
// the current message and the ones after it to the capture file, or gathers their text and
// extracts an encoded binary from it (and can decode it); print sends the current message
// to the printer. Both read MESSAGES.DAT from the current message's header block.
#pragma once

#include "reader/shared/state/screen_links.h"

namespace reader {

struct Reader;

inline constexpr const char* kCaptureFile = "ZORAVEL.CAP";

// "P": asks how many messages and whether they hold a binary, writes them, and leaves the
// command bar drawn again; the message screen then goes to the main menu.
void captureMessages(const Reader& reader);

// F1: the current message on the printer, one job ended with a form feed.
void printMessage(const Reader& reader);

// Connects both to the pause's keys P and F1.
void connectCapture(ScreenLinks& links);

}  // namespace reader
