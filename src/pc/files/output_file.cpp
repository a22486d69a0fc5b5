/*
 * Counts the bytes written and cuts the file to that count when closed, by close() or the
 * destructor, because opening it does not truncate; afterwards fd_ is -1, so a second close() does
 * nothing and a write() fails with EBADF.
 */
#include "pc/files/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "pc/files/files.h"
#include "pc/files/files_posix.h"

namespace pc::files {

OutputFile::OutputFile(const std::string& path)
    : path_(resolve(path)), fd_(openOrFail(path_, O_WRONLY | O_CREAT | O_NOFOLLOW)) {}

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  cutToWritten();
  ::close(fd_);
}

bool OutputFile::cutToWritten() {
  int result;
  do {
    result = ::ftruncate(fd_, static_cast<off_t>(written_));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

void OutputFile::write(std::string_view bytes) {
  if (fd_ < 0) fail(EBADF, path_);
  writeFully(fd_, bytes.data(), bytes.size(), path_);
  written_ += bytes.size();
}

void OutputFile::close() {
  if (fd_ < 0) return;
  int fd = fd_;
  bool cut = cutToWritten();
  // ::close may change errno, so the cut's error is kept for the report below.
  int saved = errno;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) fail(errno, path_);
  if (!cut) fail(saved, path_);
}

}  // namespace pc::files
