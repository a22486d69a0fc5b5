// The message being read, wherever it is kept: the packet's message file, or the file of
// kept messages a pass took from the archive. Screens that answer, capture, filter or
// follow a chain ask here rather than assume the packet.
#pragma once

#include <optional>
#include <string>

#include "qwk/header.h"
#include "qwk/headers_dat.h"
#include "reader/shared/state/reader.h"

namespace reader {

struct CurrentMessage {
  long long block = 0;  // its header block in `file`
  std::string file;     // the message file's name in the work folder
  qwk::Header header;
  const qwk::HeaderFields* fields = nullptr;  // its HEADERS.DAT section, if any
  long long kept = 0;                         // its id in the archive when it is kept mail, else 0
  std::string board;                          // the board it came from
};

// The message file the current message's header block is in.
std::string currentMessageFile(const ReaderState& state);

// Nothing before a message has been reached.
std::optional<CurrentMessage> currentMessage(const Reader& reader);

}  // namespace reader
