/*
 * Turns failing POSIX calls into the PC's file errors and wraps the calls that other file code
 * shares. The opening, reading and writing helpers repeat interrupted calls and hand any other
 * errno to fail, which throws what errorFor picks. sortedNames differs: a folder it cannot open
 * gives an empty list, not an error.
 */
#include "pc/files/files_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pc::files {

namespace {

// A path without a slash lies in the current folder, taken as present. For "/x" the parent is "/",
// since cutting at slash 0 would leave an empty string.
bool parentExists(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileError errorFor(int err, const std::string& path) {
  switch (err) {
    case ENOENT:
      return FileError(parentExists(path) ? kFileNotFound : kPathNotFound, path);
    case ENOTDIR:
      return FileError(kPathNotFound, path);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileError(kDiskFull, path);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBADF:
      return FileError(kPermissionDenied, path);
    case EMFILE:
    case ENFILE:
      return FileError(kTooManyFiles, path);
    case ENAMETOOLONG:
    case EINVAL:
      return FileError(kBadFileName, path);
    case EIO:
      return FileError(kDeviceIoError, path);
    default:
      return FileError(kAccessError, path);
  }
}

void fail(int err, const std::string& path) {
  throw errorFor(err, path);
}

unsigned newFileMode() {
  ::mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

// The caller owns the descriptor from here on: with -1 stored, the destructor closes nothing.
int Descriptor::release() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

int openOrFail(const std::string& path, int flags, int mode) {
  At at = locate(path);
  int fd;
  do {
    fd = ::openat(at.dir, at.name.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail(errno, path);
  return fd;
}

std::size_t readFrom(int fd, std::uint64_t offset, char* into, std::size_t size,
                     const std::string& path) {
  std::size_t done = 0;
  while (done < size) {
    // pread takes its own offset and leaves the descriptor's position alone. After 100 bytes from
    // offset 500, the next turn asks from 600.
    ssize_t n = ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno, path);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void writeFully(int fd, const char* data, std::size_t size, const std::string& path) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno, path);
    // A short write goes on where it stopped: 4 of 10 bytes taken leaves 6, starting at data + 4.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::vector<std::string> sortedNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* handle = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!handle) return names;
  while (dirent* entry = ::readdir(handle)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(handle);
  // readdir promises no order; sorted, names that differ only in case give findInDirectory the
  // same first match each time.
  std::sort(names.begin(), names.end());
  return names;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace pc::files
