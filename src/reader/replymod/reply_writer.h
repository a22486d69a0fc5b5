// The reply writer: a message prepared in the reply work file appended to the reply message
// file as a header block and its text blocks, in parts of 128 lines when it is longer, each
// ended by the program tag line.
#pragma once

#include <cstdint>
#include <string>

#include "pc/clock.h"
#include "qwk/reply_block.h"

namespace reader {

// What a board that reads more than the header block is told of a message.
struct WholeFields {
  std::string to;         // the whole addressee; empty: the TO field holds it
  std::string subject;    // the whole subject; empty: the SUBJECT field holds it
  std::string inReplyTo;  // the answered message's Message-ID, or empty
};

struct ReplyMessage {
  qwk::ReplyFields fields;
  std::string tagline;
  WholeFields whole;
  // The records file beside the reply file (qwk::ReplyHeaders): each header written gets
  // its record there. Empty: the board reads no HEADERS.DAT.
  std::string headersFile;
  // The board reads QWKE's long-header lines: a name or subject longer than the board's
  // 25-byte field goes on a "To: " or "Subject: " line at the start of the text.
  bool longHeaderLines = false;
  // An answer to a UTF-8 board: the work file and the whole fields are UTF-8, the text
  // goes as it is with its lines ended by LF, and the record says "Utf8 = true" (the
  // header block's fields hold CP437 look-alikes).
  bool utf8 = false;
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
