// ZIP archives, the way the packets travel: extract, list, add, move.
// Updates are written to a temporary file and renamed over the archive, so a failure
// never leaves a half-written packet.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/files/file_error.h"

namespace pc {
inline constexpr const char* kArchiveError = "Archive error";
inline constexpr const char* kTooManyEntries = "Too many files";
}  // namespace pc

namespace pc::archive {

using ProgressLine = std::function<void(std::string_view line)>;

// Bounds on what one unpacking may write, so a hostile archive cannot fill the disk. An
// entry may expand to any size its packed size accounts for: deflate cannot expand
// further than about 1030 times, and a real packet's files little more than 10 times.
struct ExtractLimits {
  // Expanded size over packed size, looked at (on the size an entry gives, then on what
  // it really writes) once it is past ratioCheckFrom bytes: small files of blanks
  // legitimately shrink very far.
  std::uint64_t maxRatio = 100;
  std::uint64_t ratioCheckFrom = std::uint64_t{16} << 20;
  // Whatever its ratio, an archive expands to no more than this...
  std::uint64_t maxTotalBytes = std::uint64_t{64} << 30;
  // ... and leaves a tenth of the disk space that was free when the unpacking started
  // ("Disk full" when it would not); measured when not given.
  std::optional<std::uint64_t> freeBytes;
  // A packet holds tens of files; tens of thousands is an attack on the time it takes.
  std::uint64_t maxEntries = 20000;
};

// The calls archive_calls.h describes, each run as a job in a process of its own.
#include "pc/archive/archive_calls.h"

// extract with the default limits.
std::vector<std::string> extract(const std::string& archivePath, const std::string& dir,
                                 const ProgressLine& progress);

// Removes from `folder` what updates of its archives left when the program was killed
// part way: temporaries named as only these updates name them, regular files of this
// user, whose writing process has ended. Nothing else is touched; no link is followed.
void removeStaleTemporaries(const std::string& folder);

}  // namespace pc::archive
