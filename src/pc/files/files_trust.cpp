// Trust in files and folders: whether a file may be loaded as code (nobody but its owner,
// the user or root, can have put it there or changed it, nor any folder on its way from
// the root), and whether a work folder is the user's own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "pc/files/files.h"
#include "pc/files/files_posix.h"

namespace pc::files {

namespace {

bool ownedByUsOrRoot(const struct stat& st) {
  return st.st_uid == ::getuid() || st.st_uid == 0;
}

// Others may not write it; a sticky folder (like /tmp) lets them add names but not
// replace ours, so it does not count as open.
bool closedToOthers(const struct stat& st) {
  bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0;
  return sticky || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool isClosedFolderPath(std::string folder) {
  while (true) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (!ownedByUsOrRoot(st) || !closedToOthers(st)) return false;
    if (folder == "/") return true;
    std::size_t slash = folder.find_last_of('/');
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
}

}  // namespace

void checkOwnFolder(const std::string& path) {
  std::string real = resolve(path);
  struct stat st {};
  if (::lstat(real.c_str(), &st) != 0) return;
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    throw FileError(kNotOwnFolder, real);
}

void removeLinksIn(const std::string& path) {
  std::string real = resolve(path);
  for (const std::string& name : sortedNames(real)) {
    std::string entry = joinPath(real, name);
    struct stat st {};
    At at = locate(entry);
    if (::fstatat(at.dir, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
      ::unlinkat(at.dir, at.name.c_str(), 0);
  }
}

bool isSafeToLoad(const std::string& path) {
  char real[PATH_MAX];
  if (::realpath(resolve(path).c_str(), real) == nullptr) return false;
  struct stat st {};
  if (::stat(real, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (!ownedByUsOrRoot(st) || !closedToOthers(st)) return false;
  std::string file = real;
  std::size_t slash = file.find_last_of('/');
  return isClosedFolderPath(slash == 0 ? "/" : file.substr(0, slash));
}

}  // namespace pc::files
