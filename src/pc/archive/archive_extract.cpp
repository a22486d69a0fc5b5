// Unpacking an archive into a directory, entry by entry, refusing whatever would land
// outside it and stopping entries that expand without bound.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pc/archive/archive_direct.h"
#include "pc/archive/piece_inflater.h"
#include "pc/archive/zip_handle.h"
#include "pc/files/files_posix.h"
#include "pc/text/ascii_text.h"

namespace pc::archive::direct {
namespace {

namespace fs = std::filesystem;
using detail::equalIgnoringCase;
using detail::PieceInflater;

// What is read, inflated and written at a time: the job's memory whatever the entry's size.
constexpr std::size_t kPiece = 256 * 1024;

struct Entry {
  zip_uint64_t index = 0;
  std::string name;                // "/" between parts, as shown
  std::vector<std::string> parts;  // empty parts and "." dropped
  bool directory = false;
  bool link = false;
  zip_stat_t stat{};
};

// Every ".." part and every absolute or drive-letter path could reach outside the
// directory; such a name gives no parts at all.
std::optional<std::vector<std::string>> safeParts(const std::string& name) {
  if (name.empty()) return std::vector<std::string>{};
  if (name[0] == '/') return std::nullopt;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return std::nullopt;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

Entry describe(zip_t* zip, zip_uint64_t index) {
  Entry entry;
  entry.index = index;
  const char* raw = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
  entry.name = raw != nullptr ? raw : "";
  for (char& c : entry.name)
    if (c == '\\') c = '/';
  zip_stat_init(&entry.stat);
  zip_stat_index(zip, index, ZIP_FL_ENC_RAW, &entry.stat);
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  zip_file_get_external_attributes(zip, index, 0, &system, &attributes);
  zip_uint32_t mode = attributes >> 16;
  if (system == ZIP_OPSYS_UNIX) {
    entry.link = (mode & S_IFMT) == S_IFLNK;
    entry.directory = (mode & S_IFMT) == S_IFDIR;
  }
  if (!entry.name.empty() && entry.name.back() == '/') entry.directory = true;
  while (entry.name.size() > 1 && entry.name.back() == '/') entry.name.pop_back();
  return entry;
}

// Why a name could not be written; a name the file system cannot hold says so.
std::string whyNotWritten(int systemError) {
  if (systemError == ENAMETOOLONG) return "name too long for the file system";
  return detail::errorNameForErrno(systemError);
}

// The names each directory holds, by their capitals, read once per directory and kept
// up to date as entries are written: looking a name up costs the same for the last
// entry of a big archive as for the first.
class DirectoryNames {
 public:
  // The name `dir` already holds for `part` ignoring case (the exact one first), or
  // `part` itself.
  std::string find(const fs::path& dir, const std::string& part) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(dir / part, error))) return part;
    const auto& names = namesOf(dir);
    auto found = names.find(upperAscii(part));
    return found == names.end() ? part : found->second;
  }

  void add(const fs::path& dir, const std::string& name) {
    namesOf(dir).emplace(upperAscii(name), name);
  }

 private:
  std::unordered_map<std::string, std::string>& namesOf(const fs::path& dir) {
    auto [it, fresh] = byDirectory_.try_emplace(dir.string());
    if (fresh) {
      std::error_code error;
      for (fs::directory_iterator entry(dir, error), end; !error && entry != end;
           entry.increment(error)) {
        std::string name = entry->path().filename().string();
        it->second.emplace(upperAscii(name), name);
      }
    }
    return it->second;
  }

  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> byDirectory_;
};

struct Placed {
  fs::path path;         // on disk
  std::string relative;  // relative to the directory, as on disk
  std::string problem;   // why it cannot be placed, empty when it can
};

// Walks the parts below `dir`, taking existing names in any case and creating missing
// directories. A part that is a link or a file where a directory is needed stops it.
Placed place(DirectoryNames& known, const fs::path& dir, const std::vector<std::string>& parts,
             bool lastIsDirectory) {
  Placed placed{dir, "", ""};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string name = known.find(placed.path, parts[i]);
    known.add(placed.path, name);
    placed.path /= name;
    placed.relative += (i == 0 ? "" : "/") + name;
    std::error_code error;
    auto status = fs::symlink_status(placed.path, error);
    if (i + 1 == parts.size() && !lastIsDirectory) {
      if (fs::is_directory(status)) placed.problem = "a directory stands in the way";
      break;
    }
    if (fs::is_symlink(status)) {
      placed.problem = "path outside the work directory";
    } else if (!fs::exists(status)) {
      if (!fs::create_directory(placed.path, error) && error)
        placed.problem = whyNotWritten(error.value());
    } else if (!fs::is_directory(status)) {
      placed.problem = "a file stands in the way";
    }
    if (!placed.problem.empty()) return placed;
  }
  return placed;
}

bool isDiskFull(int systemError) {
  return systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG;
}

// What the unpacking may write before the disk has less than a tenth of the space it had.
std::uint64_t roomOn(const fs::path& dir, const ExtractLimits& limits) {
  std::optional<std::uint64_t> free = limits.freeBytes;
  if (!free) {
    struct statvfs disk {};
    if (::statvfs(dir.c_str(), &disk) != 0) return std::numeric_limits<std::uint64_t>::max();
    free = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
  }
  return *free - *free / 10;
}

class Unpacker {
 public:
  Unpacker(zip_t* zip, const ProgressLine& progress, const ExtractLimits& limits,
           std::uint64_t room)
      : zip_(zip), progress_(progress), limits_(limits), room_(room), piece_(kPiece) {
    if (PieceInflater::loaded()) {
      inflater_.emplace();
      packed_.resize(kPiece);
    }
  }

  // True when the unpacking may go on with the next entry.
  bool unpack(const Entry& entry, const fs::path& dir, std::vector<std::string>& names);

 private:
  enum class Outcome { kWritten, kTooLarge, kTotalTooLarge, kDamaged, kWriteFailed };
  Outcome copyInto(const Entry& entry, int fd, std::string& reason);
  template <typename Pieces>
  Outcome copyPieces(const Entry& entry, int fd, Pieces& pieces, std::string& reason);
  bool tooLarge(const Entry& entry, std::uint64_t written) const;
  bool beyondRoom(std::uint64_t written) const { return total_ + written > room_; }
  void line(const std::string& text) { progress_(text); }

  zip_t* zip_;
  const ProgressLine& progress_;
  const ExtractLimits& limits_;
  std::uint64_t room_;
  std::uint64_t total_ = 0;
  int lastError_ = 0;
  DirectoryNames known_;
  std::unordered_set<std::string> extracted_;  // in capitals
  std::vector<unsigned char> piece_;           // inflated bytes on their way to the file
  std::optional<PieceInflater> inflater_;      // when installed; else libzip inflates
  std::vector<unsigned char> packed_;          // packed bytes on their way to the inflater
};

// More than its packed size accounts for: `expanded` is what the entry says it holds,
// or what it has written so far.
bool Unpacker::tooLarge(const Entry& entry, std::uint64_t expanded) const {
  std::uint64_t compressed = (entry.stat.valid & ZIP_STAT_COMP_SIZE) ? entry.stat.comp_size : 0;
  return expanded > limits_.ratioCheckFrom &&
         (compressed == 0 || expanded / compressed > limits_.maxRatio);
}

std::string whyUnreadable(int zipErrorCode) {
  switch (zipErrorCode) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
      return "encrypted";
    case ZIP_ER_COMPNOTSUPP:
      return "unsupported compression method";
    default:
      return "damaged";
  }
}

// An entry the piece inflater takes: unencrypted, deflated, its sizes and check value given.
bool inflatesInPieces(const Entry& entry) {
  constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                                   ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
  const zip_stat_t& st = entry.stat;
  return (st.valid & kNeeded) == kNeeded && st.comp_method == ZIP_CM_DEFLATE &&
         st.encryption_method == ZIP_EM_NONE;
}

bool writeAll(int fd, const char* data, std::size_t size, int& error) {
  for (std::size_t done = 0; done < size;) {
    ssize_t put = write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      error = put < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// One entry opened for reading, inflated or packed as it stands, and why it cannot be read.
class EntryFile {
 public:
  EntryFile(zip_t* zip, const Entry& entry, zip_flags_t flags)
      : file_(zip_fopen_index(zip, entry.index, flags)) {
    if (!file_) reason_ = whyUnreadable(zip_error_code_zip(zip_get_error(zip)));
  }

  bool opened() const { return file_ != nullptr; }
  const std::string& reason() const { return reason_; }

 protected:
  // The next bytes of the file, 0 at its end, -1 when they cannot be had (the reason says why).
  zip_int64_t readFile(void* into, std::size_t room) {
    zip_int64_t got = zip_fread(file_.get(), into, room);
    if (got < 0) reason_ = whyUnreadable(zip_error_code_zip(zip_file_get_error(file_.get())));
    return got;
  }

  std::string reason_;

 private:
  struct Close {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
  };
  std::unique_ptr<zip_file_t, Close> file_;
};

// The entry's bytes as libzip inflates them: any method it knows, encrypted ones refused.
class LibzipPieces : public EntryFile {
 public:
  LibzipPieces(zip_t* zip, const Entry& entry) : EntryFile(zip, entry, 0) {}

  zip_int64_t read(unsigned char* into, std::size_t room) { return readFile(into, room); }
};

// The entry's packed bytes read as they stand and inflated by the piece inflater; the
// stream must end with the packed size and check value the entry records.
class FastPieces : public EntryFile {
 public:
  FastPieces(zip_t* zip, const Entry& entry, PieceInflater& inflater,
             std::vector<unsigned char>& packed)
      : EntryFile(zip, entry, ZIP_FL_COMPRESSED),
        inflater_(inflater),
        packed_(packed),
        packedLeft_(entry.stat.comp_size),
        checkValue_(entry.stat.crc) {
    inflater_.restart();
  }

  zip_int64_t read(unsigned char* into, std::size_t room) {
    for (;;) {
      if (inflater_.untaken() == 0 && packedLeft_ > 0 && !takePacked()) return -1;
      std::size_t untaken = inflater_.untaken();
      std::ptrdiff_t got = inflater_.inflate(into, room);
      if (got > 0) return got;
      if (got < 0) return damaged();
      if (inflater_.ended()) return endsWhole() ? 0 : damaged();
      // Cut short, or nothing taken and nothing given: no more will come.
      bool stuck = inflater_.untaken() == 0 ? packedLeft_ == 0 : inflater_.untaken() == untaken;
      if (stuck) return damaged();
    }
  }

 private:
  bool takePacked() {
    std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(packedLeft_, static_cast<std::uint64_t>(packed_.size())));
    zip_int64_t got = readFile(packed_.data(), want);
    if (got <= 0) {
      if (got == 0) reason_ = "damaged";
      return false;
    }
    packedLeft_ -= static_cast<std::uint64_t>(got);
    inflater_.give(packed_.data(), static_cast<std::size_t>(got));
    return true;
  }
  // Its check value, and its packed size too: the ratio limit was judged by it.
  bool endsWhole() const {
    return inflater_.checkValue() == checkValue_ && packedLeft_ == 0 && inflater_.untaken() == 0;
  }
  zip_int64_t damaged() {
    reason_ = "damaged";
    return -1;
  }

  PieceInflater& inflater_;
  std::vector<unsigned char>& packed_;
  std::uint64_t packedLeft_;
  std::uint32_t checkValue_;
};

Unpacker::Outcome Unpacker::copyInto(const Entry& entry, int fd, std::string& reason) {
  if (inflater_ && inflatesInPieces(entry)) {
    FastPieces pieces(zip_, entry, *inflater_, packed_);
    return copyPieces(entry, fd, pieces, reason);
  }
  LibzipPieces pieces(zip_, entry);
  return copyPieces(entry, fd, pieces, reason);
}

// Nothing past the size the entry records is written: what comes beyond it is read on
// only to tell an entry that expands beyond the limits from a damaged one.
template <typename Pieces>
Unpacker::Outcome Unpacker::copyPieces(const Entry& entry, int fd, Pieces& pieces,
                                       std::string& reason) {
  if (!pieces.opened()) {
    reason = pieces.reason();
    return Outcome::kDamaged;
  }
  const bool sized = (entry.stat.valid & ZIP_STAT_SIZE) != 0;
  std::uint64_t inflated = 0;
  Outcome outcome = Outcome::kWritten;
  for (;;) {
    zip_int64_t got = pieces.read(piece_.data(), piece_.size());
    if (got < 0) {
      reason = pieces.reason();
      outcome = Outcome::kDamaged;
    }
    if (got <= 0) break;
    inflated += static_cast<std::uint64_t>(got);
    if (tooLarge(entry, inflated)) outcome = Outcome::kTooLarge;
    if (total_ + inflated > limits_.maxTotalBytes) outcome = Outcome::kTotalTooLarge;
    if (outcome != Outcome::kWritten) break;
    if (sized && inflated > entry.stat.size) continue;
    if (beyondRoom(inflated)) {
      lastError_ = ENOSPC;
      reason = whyNotWritten(lastError_);
      outcome = Outcome::kWriteFailed;
      break;
    }
    if (!writeAll(fd, reinterpret_cast<const char*>(piece_.data()), static_cast<std::size_t>(got),
                  lastError_)) {
      reason = whyNotWritten(lastError_);
      outcome = Outcome::kWriteFailed;
      break;
    }
  }
  // Fewer bytes than recorded, or more within the limits.
  if (outcome == Outcome::kWritten && sized && inflated != entry.stat.size) {
    reason = "damaged";
    outcome = Outcome::kDamaged;
  }
  total_ += inflated;
  return outcome;
}

bool Unpacker::unpack(const Entry& entry, const fs::path& dir, std::vector<std::string>& names) {
  auto parts = safeParts(entry.name);
  if (!parts) {
    line("  Refused: " + entry.name + " (path outside the work directory)");
    return true;
  }
  if (entry.link) {
    line("  Refused: " + entry.name + " (a link)");
    return true;
  }
  if (parts->empty()) return true;
  if ((entry.stat.valid & ZIP_STAT_SIZE) && tooLarge(entry, entry.stat.size)) {
    line("  Refused: " + entry.name + " (larger than an entry may be)");
    return true;
  }
  // What cannot fit is not begun, leaving the disk as it was.
  if ((entry.stat.valid & ZIP_STAT_SIZE) && beyondRoom(entry.stat.size)) {
    line("  Failed: " + entry.name + " (" + whyNotWritten(ENOSPC) + ")");
    throw FileError(kDiskFull, (dir / entry.name).string());
  }
  Placed placed = place(known_, dir, *parts, entry.directory);
  if (!placed.problem.empty()) {
    line("  Refused: " + entry.name + " (" + placed.problem + ")");
    return true;
  }
  if (entry.directory) {
    line("  Creating: " + placed.relative + "/");
    return true;
  }
  line("  Extracting: " + placed.relative);
  files::At at = files::locate(placed.path.string());
  std::string temp;
  int fd = files::createBeside(at, ".unpacking-", temp, files::BesideName::kTagOnly);
  if (fd < 0) {
    int error = errno;
    line("  Failed: " + entry.name + " (" + whyNotWritten(error) + ")");
    if (isDiskFull(error)) throw FileError(kDiskFull, placed.path.string());
    return true;
  }
  fchmod(fd, 0644);
  std::string reason;
  Outcome outcome = copyInto(entry, fd, reason);
  if (outcome == Outcome::kWritten && (entry.stat.valid & ZIP_STAT_MTIME)) {
    std::array<timespec, 2> times{timespec{entry.stat.mtime, 0}, timespec{entry.stat.mtime, 0}};
    futimens(fd, times.data());
  }
  if (close(fd) != 0 && outcome == Outcome::kWritten) {
    lastError_ = errno;
    reason = whyNotWritten(lastError_);
    outcome = Outcome::kWriteFailed;
  }
  if (outcome == Outcome::kWritten &&
      renameat(at.dir, temp.c_str(), at.dir, at.name.c_str()) != 0) {
    lastError_ = errno;
    reason = whyNotWritten(lastError_);
    outcome = Outcome::kWriteFailed;
  }
  switch (outcome) {
    case Outcome::kWritten:
      if (extracted_.insert(upperAscii(placed.relative)).second) names.push_back(placed.relative);
      return true;
    case Outcome::kTooLarge:
      line("  Stopped: " + entry.name + " (expands beyond the size limit)");
      break;
    case Outcome::kTotalTooLarge:
      line("  Stopped: " + entry.name + " (the archive expands beyond the size limit)");
      break;
    case Outcome::kDamaged:
    case Outcome::kWriteFailed:
      line("  Failed: " + entry.name + " (" + reason + ")");
      break;
  }
  unlinkat(at.dir, temp.c_str(), 0);
  // Nothing more fits: the reader must hear that, not miss the files that did not come.
  if (outcome == Outcome::kWriteFailed && isDiskFull(lastError_))
    throw FileError(kDiskFull, placed.path.string());
  return outcome != Outcome::kTotalTooLarge;
}

std::string whyNotOpened(int errorCode) {
  switch (errorCode) {
    case ZIP_ER_NOENT:
      return "not found";
    case ZIP_ER_NOZIP:
      return "not an archive";
    case ZIP_ER_INCONS:
      return "a damaged archive";
    default:
      return "not readable: " + detail::errorNameForCode(errorCode);
  }
}

}  // namespace

std::vector<std::string> extract(const std::string& archivePath, const std::string& dir,
                                 const ProgressLine& progress, const ExtractLimits& limits) {
  std::string source = detail::existingCaseVariant(archivePath);
  progress("Unpacking archive " + archivePath);
  auto opened = detail::openArchive(source, ZIP_RDONLY);
  if (!opened.zip) {
    progress("  " + archivePath + " is " + whyNotOpened(opened.errorCode) + "; nothing extracted.");
    return {};
  }
  std::error_code error;
  fs::create_directories(dir, error);
  std::vector<std::string> names;
  Unpacker unpacker(opened.zip.get(), progress, limits, roomOn(dir, limits));
  zip_int64_t count = zip_get_num_entries(opened.zip.get(), 0);
  if (count > 0 && static_cast<std::uint64_t>(count) > limits.maxEntries) {
    progress("  " + archivePath + " holds " + std::to_string(count) + " files, more than " +
             std::to_string(limits.maxEntries) + "; nothing extracted.");
    throw FileError(kTooManyEntries, archivePath);
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    Entry entry = describe(opened.zip.get(), static_cast<zip_uint64_t>(i));
    if (!unpacker.unpack(entry, dir, names)) break;
  }
  return names;
}

}  // namespace pc::archive::direct
