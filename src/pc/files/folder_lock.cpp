// The folder lock as a POSIX record lock: the system says which process holds it, and
// drops it when that process ends.
#include "pc/files/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "pc/files/file_error.h"
#include "pc/files/files_posix.h"

namespace pc::files {

namespace {

// A holder that ends between the refusal and the question leaves the lock free: try again.
constexpr int kAttempts = 5;
constexpr int kBriefTries = 50;
constexpr long kBriefPauseNanoseconds = 20'000'000;

struct flock wholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

int openLockFile(const std::string& path) {
  At at = locate(path);
  int fd;
  do {
    fd = ::openat(at.dir, at.name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ELOOP) throw FileError(kNotOwnFile, path);
    fail(errno, path);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    throw FileError(kNotOwnFile, path);
  }
  return fd;
}

// Locked; false when another process holds it (errno tells any other failure).
bool lockedNow(int fd) {
  struct flock lock = wholeFile(F_WRLCK);
  if (::fcntl(fd, F_SETLK, &lock) == 0) return true;
  if (errno == EACCES) errno = EAGAIN;
  return false;
}

void pauseBriefly() {
  struct timespec pause {
    0, kBriefPauseNanoseconds
  };
  ::nanosleep(&pause, nullptr);
}

}  // namespace

FolderLock::FolderLock(const std::string& path, Wait wait) {
  Descriptor file(openLockFile(path));
  int tries = wait == Wait::kBriefly ? kBriefTries : kAttempts;
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (lockedNow(file.get())) {
      fd_ = file.release();
      return;
    }
    if (errno != EAGAIN) fail(errno, path);
    struct flock asked = wholeFile(F_WRLCK);
    if (::fcntl(file.get(), F_GETLK, &asked) != 0) fail(errno, path);
    if (asked.l_type == F_UNLCK) continue;
    holder_ = asked.l_pid;
    if (wait == Wait::kNo) return;
    pauseBriefly();
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the file lets the lock go
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), holder_(other.holder_) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    holder_ = other.holder_;
  }
  return *this;
}

}  // namespace pc::files
