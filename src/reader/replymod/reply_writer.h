// The reply writer: a message prepared in the reply work file appended to the reply message
// file as a header block and its text blocks, in parts of 128 lines when it is longer, each
// ended by the program tag line.
#pragma once

#include <cstdint>
#include <string>

#include "pc/clock.h"
#include "qwk/reply_block.h"

namespace reader {

struct ReplyMessage {
  qwk::ReplyFields fields;
  std::string tagline;
};

// The running message counter of one visit to the message editor or the reply index:
// every header block written during the visit takes the next number, from 0.
struct ReplyCounter {
  std::uint16_t next = 0;
};

// Appends the message the work file holds; returns the reply message file's next free
// block. The date and time of each header are read when it is written.
long long writeReply(const std::string& replyFile, const std::string& workFile,
                     const ReplyMessage& message, ReplyCounter& counter, pc::Clock& clock);

}  // namespace reader
