// Where the archive job program is: beside the running program as the install lays it out
// (wherever the install was put, and the build tree, which keeps the same layout), or
// where the build meant to install it. Never a path of the build tree: an installed
// program trusts its install alone.
#include <unistd.h>

#include <climits>

#include "pc/archive/archive_job.h"
#include "pc/files/files.h"

namespace pc::archive::detail {
namespace {

std::string programFolder() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string self(path, static_cast<std::size_t>(n));
  std::size_t slash = self.find_last_of('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

// Packets land in the current folder, so only absolute places count, and only a file
// nobody but us or root can have put there.
bool usable(const std::string& path) {
  return !path.empty() && path[0] == '/' && files::isSafeToLoad(path) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> jobProgram() {
  std::string folder = programFolder();
  if (!folder.empty()) {
    std::string beside = folder + "/" + ZORAVEL_ARCHIVE_JOB_FROM_PROGRAM;
    if (usable(beside)) return beside;
  }
  if (usable(ZORAVEL_ARCHIVE_JOB_FILE)) return ZORAVEL_ARCHIVE_JOB_FILE;
  return std::nullopt;
}

}  // namespace pc::archive::detail
