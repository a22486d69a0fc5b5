// ZIP archives, the way the packets travel: extract, list, add, move.
// Updates are written to a temporary file and renamed over the archive, so a failure
// never leaves a half-written packet.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/file_error.h"

namespace pc {
inline constexpr const char* kArchiveError = "Archive error";
}  // namespace pc

namespace pc::archive {

using ProgressLine = std::function<void(std::string_view line)>;

// Extracts every entry into `dir`, overwriting files of the same name (matched without
// regard to case). Entries with an absolute path, a ".." part or a link are refused and
// reported on a progress line; they never write outside `dir`. A file that is not a
// readable archive reports that and extracts nothing. Returns the names extracted.
std::vector<std::string> extract(const std::string& archivePath, const std::string& dir,
                                 const ProgressLine& progress);

// The archiver's verbose listing of an archive's contents, one text line each.
std::vector<std::string> listing(const std::string& archivePath);

// Adds (or replaces) files in an archive, created if missing; the archive keeps its
// modification date when `keepDate` is set.
void add(const std::string& archivePath, const std::vector<std::string>& files, bool keepDate);

// Moves one file into an archive (created if missing): added, then deleted.
void move(const std::string& archivePath, const std::string& file);

// Writes a new archive from named contents held in memory (for the packet builder).
void create(const std::string& archivePath,
            const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace pc::archive
