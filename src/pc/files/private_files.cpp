/*
 * Creates a folder or file where missing, refuses one that is a link, of the wrong kind or not
 * owned by the effective user, and takes group and other permissions off one that has them.
 */
#include "pc/files/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/files/file_error.h"
#include "pc/files/files_posix.h"
#include "pc/files/user_folders.h"

namespace pc::files {

namespace {
constexpr const char* kNotOwnFile = "Not a file of your own (a link, or not yours)";
}

void preparePrivateFolder(const std::string& path) {
  user_folders::makeFolders(path);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) fail(errno, path);
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    throw FileError(kNotOwnFolder, path);
  // 077 picks the group and other bits: 0755 leaves 055 and is changed, 0700 leaves 0 and is not.
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) fail(errno, path);
}

void preparePrivateFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    if (errno == ELOOP) throw FileError(kNotOwnFile, path);
    fail(errno, path);
  }
  struct stat st {};
  bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
  if (own && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
  ::close(fd);
  // Thrown only after the close, so a refusal leaves no descriptor open.
  if (!own) throw FileError(kNotOwnFile, path);
}

}  // namespace pc::files
