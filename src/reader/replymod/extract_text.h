// A stored message's text taken back out of its blocks as lines: quoted, for the answer
// to a message, or plain, for editing a reply again.
#pragma once

#include <string>
#include <string_view>

#include "qwk/message_file.h"

namespace reader {

// The quote prefix from a 25-character sender field: its first character and the one
// after its first blank, or its second character when the name is one word ("JS", "SY").
std::string quotePrefix(std::string_view senderField);

// Writes `path` anew: an empty line, then every line of the message with the prefix and
// "> " before it.
void extractQuoted(qwk::MessageFile& file, long long headerBlock, long long blockCount,
                   std::string_view prefix, const std::string& path);

// The same for a text already taken out of its blocks (lines ended CR LF, as a UTF-8
// message decoded gives it): trailing blank lines are not quoted.
void extractQuotedText(std::string_view text, std::string_view prefix, const std::string& path);

// Writes the text blocks as they stand, line separators as CR LF, into `path`; returns the
// number of lines: one more than the line separators.
long long extractPlain(qwk::MessageFile& file, long long headerBlock, long long blockCount,
                       const std::string& path);

}  // namespace reader
