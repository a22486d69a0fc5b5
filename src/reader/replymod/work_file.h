// The reply work file: the plain text of the message being prepared, lines ending CR LF
// (an editor's LF or CR alone ends a line too); a byte 0x1A ends the file.
#pragma once

#include <optional>
#include <string>

#include "pc/files/line_reader.h"
#include "pc/text/user_text.h"

namespace reader {

inline constexpr const char* kReplyWorkFile = "zoravel.rep";

// The work file's lines one at a time, so a long text is never held whole. A missing
// file reads as empty.
pc::files::LineReader workFileLines(const std::string& path);

long long countLines(const std::string& path);

// Makes sure the work file exists, empty when it did not.
void createWorkFileIfMissing(const std::string& path);

// Adds a file's contents to the end of the work file, on a line of their own, turned
// from the user's character set into CP437 (into UTF-8 for a work file kept in UTF-8). A file that
// cannot be found adds nothing; one someone else could have written adds nothing either, and the
// reason is returned.
std::optional<std::string> appendFileTo(const std::string& workFile, const std::string& appended,
                                        pc::Charset userCharset, bool utf8Work = false);

}  // namespace reader
