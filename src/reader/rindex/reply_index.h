// The reply index: the messages written so far in the reply message file of the packet,
// ten to a page, where one of them can be opened again in the message editor or deleted
// before the reply packet is made. One edit or one deletion per visit.
#pragma once

#include "reader/shared/state/reader.h"

namespace reader {

inline constexpr const char* kReplyTextFile = "zoravel.tmp";

void replyIndex(Reader& reader);

}  // namespace reader
