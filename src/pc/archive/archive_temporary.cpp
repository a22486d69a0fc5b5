// Temporaries of archive updates, and clearing away those a killed run left.
#include "pc/archive/archive_temporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <vector>

#include "pc/archive/archive.h"

namespace pc::archive {

namespace detail {

namespace {

bool allDigits(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::optional<int> temporaryWriter(std::string_view fileName) {
  std::size_t tag = fileName.rfind(kTemporaryTag);
  if (tag == std::string_view::npos || tag == 0) return std::nullopt;
  std::string_view rest = fileName.substr(tag + kTemporaryTag.size());
  std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || !allDigits(rest.substr(0, dash)) ||
      !allDigits(rest.substr(dash + 1)))
    return std::nullopt;
  int pid = 0;
  std::from_chars(rest.data(), rest.data() + dash, pid);
  if (pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace detail

namespace {

// A process number that still runs may be another copy of the program writing now.
bool processEnded(int pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool isStaleTemporary(int folder, const char* name) {
  std::optional<int> writer = detail::temporaryWriter(name);
  if (!writer || *writer == ::getpid() || !processEnded(*writer)) return false;
  struct stat st {};
  return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         st.st_uid == ::geteuid();
}

}  // namespace

void removeStaleTemporaries(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  std::vector<std::string> stale;
  while (dirent* entry = ::readdir(dir))
    if (isStaleTemporary(fd, entry->d_name)) stale.emplace_back(entry->d_name);
  // unlinkat takes a name found to be a link since as the link, never what it points to.
  for (const std::string& name : stale) ::unlinkat(fd, name.c_str(), 0);
  ::closedir(dir);
}

}  // namespace pc::archive
