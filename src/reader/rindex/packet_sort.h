// The packet name sort: the directory listing of the packets, cut to its packet lines and
// sorted by name and extension, with a spinning bar for each stage.
#pragma once

#include <cstddef>
#include <string>

#include "pc/terminal/screen.h"

namespace reader {

inline constexpr std::size_t kListingRecordLength = 35;

// Reads the listing at `listingPath`, keeps every line that is not empty and does not
// begin with a blank or "." (heading, summary and directory lines), stores their first
// 35 characters as records of `sortPath`, sorts them in ascending byte order and writes
// them back to `listingPath`, one per line. `sortPath` is removed afterwards.
void sortPacketListing(pc::Screen& screen, const std::string& listingPath,
                       const std::string& sortPath);

}  // namespace reader
