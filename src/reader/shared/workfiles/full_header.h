// A message's header as its board meant it: the 128-byte block holds the first 25
// characters of each name and of the subject; HEADERS.DAT, or QWKE long-header lines at
// the start of the text, hold them whole. All in CP437: a UTF-8 section is decoded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qwk/header.h"
#include "qwk/headers_dat.h"
#include "qwk/voting_dat.h"

namespace reader {

struct FullHeader {
  // Each one empty where the block's field already holds the whole value.
  std::string to, from, subject;
  bool utf8 = false;  // the text is UTF-8, its lines end in LF
  qwk::UpDown votes;  // what others voted on the message, as the packet's ballots say
  // The same over every ballot kept, where other packets brought some.
  std::optional<qwk::UpDown> allVotes;
};

// What the message's HEADERS.DAT section adds to its block (none: nothing).
FullHeader fullHeaderOf(const qwk::Header& header, const qwk::HeaderFields* fields);

// The whole names a message's section gives (none: empty), for the name searches: CP437,
// blanks trimmed, whatever the block's fields hold.
struct WholeNames {
  std::string to, from;
};
WholeNames wholeNamesOf(const qwk::HeaderFields* fields);

// QWKE long-header lines ("To: ", "From: ", "Subject: " with the whole value whose first
// characters the block's field holds) at the start of a text whose lines end in CR LF:
// taken out of the text and into `full` where HEADERS.DAT gave nothing.
void takeLongHeaderLines(std::string& text, const qwk::Header& header, FullHeader& full);
// Whether a text whose first block with text is this may open with such a line: most
// cannot, and need not be looked at line by line.
bool mayOpenWithLongHeaderLine(std::string_view firstTextBlock);

// A subject for an answer: the whole subject cut to the reply's 37-byte field.
std::string answerSubject(const qwk::Header& header, const FullHeader& full);

}  // namespace reader
