// The attachments screen: the packet's ".000" files in the highlight grid; the one picked
// can be viewed (its archive contents) or moved out of the work directory.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

inline constexpr const char* kAttachmentListing = "ATTACH.txt";
inline constexpr const char* kAttachmentNames = "ATTACH.tmp";
inline constexpr const char* kAttachmentContents = "view.txt";

// Clears `attachmentsPresent` when no attachment is left.
void attachmentsScreen(pc::Machine& machine, bool& attachmentsPresent);

// An attachment's entry from its listing line: the line without its time column.
std::string attachmentEntry(const std::string& line);

}  // namespace reader
