// HEADERS.DAT in the work directory, when the packet brought one: the full header fields
// of its messages, by each header block.
#pragma once

#include <optional>
#include <string>

#include "qwk/headers_dat.h"

namespace reader {

inline constexpr const char* kHeadersFile = "HEADERS.DAT";

// The file of `dir` parsed, or nothing when the packet has none.
std::optional<qwk::HeadersDat> readHeadersFile(const std::string& dir);

}  // namespace reader
