// Random-access files of fixed-length records, read and written in place: a record costs
// one positioned read or write, whatever the size of the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "pc/files/files.h"
#include "pc/files/files_posix.h"

namespace pc::files {

namespace {

int openForRecords(const std::string& path) {
  At at = locate(path);
  int fd = ::openat(at.dir, at.name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  // A file we may only read still serves its records; writing one reports the refusal.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::openat(at.dir, at.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) fail(errno, path);
  return fd;
}

}  // namespace

RecordFile::RecordFile(const std::string& path, std::size_t recordLength)
    : path_(resolve(path)), length_(recordLength) {
  if (length_ == 0) throw FileError(kBadRecordLength, path_);
  fd_ = openForRecords(path_);
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

off_t offsetOf(std::int64_t record, std::size_t length, const std::string& path) {
  auto limit = static_cast<std::int64_t>(std::numeric_limits<off_t>::max() / 2);
  if (record < 1 || record - 1 > limit / static_cast<std::int64_t>(length))
    throw FileError(kBadRecordNumber, path);
  return static_cast<off_t>((record - 1) * static_cast<std::int64_t>(length));
}

}  // namespace

std::string RecordFile::get(std::int64_t record) {
  off_t offset = offsetOf(record, length_, path_);
  std::string data(length_, '\0');  // past the end: the rest stays zero
  readFrom(fd_, static_cast<std::uint64_t>(offset), data.data(), length_, path_);
  return data;
}

void RecordFile::put(std::int64_t record, std::string_view data) {
  off_t offset = offsetOf(record, length_, path_);
  // Fields of a random file are padded with blanks.
  std::string block(data.substr(0, length_));
  block.resize(length_, ' ');
  std::size_t done = 0;
  while (done < length_) {
    ssize_t n =
        ::pwrite(fd_, block.data() + done, length_ - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno, path_);
    if (n == 0) fail(EIO, path_);
    done += static_cast<std::size_t>(n);
  }
}

std::int64_t RecordFile::count() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) fail(errno, path_);
  auto size = static_cast<std::uint64_t>(st.st_size);
  return static_cast<std::int64_t>((size + length_ - 1) / length_);
}

}  // namespace pc::files
