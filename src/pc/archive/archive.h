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

// Extracts every entry into `dir`, overwriting files of the same name (matched without
// regard to case). Entries with an absolute path, a ".." part or a link are refused and
// reported on a progress line; they never write outside `dir`. A file that is not a
// readable archive reports that and extracts nothing. Throws FileError "Disk full" when
// the disk takes no more, and "Too many files" (having said so on a progress line) for
// an archive of more entries than the limit. Returns the names extracted.
// Names are returned as they stand on disk, relative to `dir`, "/" between parts.
std::vector<std::string> extract(const std::string& archivePath, const std::string& dir,
                                 const ProgressLine& progress);
std::vector<std::string> extract(const std::string& archivePath, const std::string& dir,
                                 const ProgressLine& progress, const ExtractLimits& limits);

// The archiver's verbose listing of an archive's contents, one text line each.
std::vector<std::string> listing(const std::string& archivePath);

// The names of the entries, as stored; nothing when the file is not a whole, readable
// archive (a download cut short is not).
std::optional<std::vector<std::string>> entryNames(const std::string& archivePath);

// Adds (or replaces) files in an archive, created if missing; the archive keeps its
// modification date when `keepDate` is set. Each file is stored under its base name in
// capitals, as a PC archive holds it, replacing an entry of that name in any case.
// Throws FileError ("File not found", "Disk full", "Archive error", ...); the archive is
// then as it was.
void add(const std::string& archivePath, const std::vector<std::string>& files, bool keepDate);

// Like add, for big files written once (the packet builder's bulk packets): deflated for
// speed rather than size.
void addQuickly(const std::string& archivePath, const std::vector<std::string>& files);

// Moves one file into an archive (created if missing): added, then deleted once the
// archive is complete and holds it. On any failure the file stays and FileError is thrown.
void move(const std::string& archivePath, const std::string& file);

// Removes the entries of that name (ignoring case); an archive left with no entries is
// deleted. False when the archive or the entry is not there.
bool removeEntry(const std::string& archivePath, const std::string& name);

// Removes from `folder` what updates of its archives left when the program was killed
// part way: temporaries named as only these updates name them, regular files of this
// user, whose writing process has ended. Nothing else is touched; no link is followed.
void removeStaleTemporaries(const std::string& folder);

// Writes a new archive from named contents held in memory (for the packet builder);
// names are stored exactly as given, an existing file is replaced.
void create(const std::string& archivePath,
            const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace pc::archive
