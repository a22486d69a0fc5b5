/*
 * Serves fixed-length records out of one buffered piece of the file, which fill() replaces when a
 * record outside it is asked for. Size and count are taken once on opening, and next() stops at
 * that count even if the file grows. The members depend on their order: the size needs the open
 * descriptor, the count needs size and length.
 */
#include "pc/files/record_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "pc/files/files.h"

namespace pc::files {

namespace {

// Opening a folder for reading succeeds on POSIX, so it has to be ruled out beforehand.
int openRecords(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw FileError(kFileNotFound, path);
  return openOrFail(path, O_RDONLY);
}

std::uint64_t sizeOf(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) fail(errno, path);
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

// A partial last record counts: 130 bytes at length 64 give (130 + 63) / 64 = 3. Length 0 becomes
// 1, which keeps the divisions defined.
RecordReader::RecordReader(const std::string& path, std::size_t recordLength,
                           std::size_t recordsPerPiece)
    : path_(resolve(path)),
      fd_(openRecords(path_)),
      size_(sizeOf(fd_.get(), path_)),
      length_(std::max<std::size_t>(1, recordLength)),
      count_(static_cast<std::int64_t>((size_ + length_ - 1) / length_)),
      perPiece_(recordsPerPiece ? recordsPerPiece
                                : std::max<std::size_t>(1, kPieceBytes / length_)) {}

void RecordReader::fill(std::int64_t first) {
  if (first < 1) throw FileError(kInputPastEnd, path_);
  piece_.resize(perPiece_ * length_);
  std::size_t got = readFrom(fd_.get(), static_cast<std::uint64_t>(first - 1) * length_,
                             piece_.data(), piece_.size(), path_);
  // Without this a partial last record would end in bytes of the piece held before.
  std::fill(piece_.begin() + static_cast<std::ptrdiff_t>(got), piece_.end(), '\0');
  first_ = first;
  held_ = static_cast<std::int64_t>((got + length_ - 1) / length_);
  if (held_ == 0) throw FileError(kInputPastEnd, path_);
}

bool RecordReader::next(std::string& record) {
  if (next_ > count()) return false;
  record.assign(this->record(next_++));
  return true;
}

}  // namespace pc::files
