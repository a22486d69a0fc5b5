// Trust in files and folders: whether a file may be loaded as code or obeyed as settings
// (nobody but its owner, the user or root, can have put it there or changed it, nor any
// folder on its way from the root), and whether a work folder is the user's own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

std::string folderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Why someone else could change what `folder` (absolute, links resolved) or a folder on
// its way from the root holds.
std::optional<std::string> folderRefusal(std::string folder) {
  while (true) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return "the folder " + folder + " cannot be checked";
    if (!ownedByUsOrRoot(st)) return "another user owns the folder " + folder;
    if (!closedToOthers(st)) return "others may change the folder " + folder;
    if (folder == "/") return std::nullopt;
    folder = folderOf(folder);
  }
}

std::optional<std::string> realFolderRefusal(const std::string& folder) {
  char real[PATH_MAX];
  if (::realpath(folder.c_str(), real) == nullptr)
    return "the folder " + folder + " cannot be checked";
  return folderRefusal(real);
}

std::optional<std::string> fileRefusal(const struct stat& st, Settings kind) {
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (!ownedByUsOrRoot(st)) return "another user owns it";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "others may change it";
  if (kind == Settings::kSecret && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return "others may read the password in it";
  return std::nullopt;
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
  return !folderRefusal(folderOf(real));
}

std::optional<std::string> settingsRefusal(const std::string& path, Settings kind) {
  std::string given = resolve(path);
  struct stat st {};
  if (::lstat(given.c_str(), &st) != 0) return std::nullopt;  // missing: nothing to obey
  if (S_ISLNK(st.st_mode)) {
    if (!ownedByUsOrRoot(st)) return "another user owns the link";
    if (auto refusal = realFolderRefusal(folderOf(given))) return refusal;
  }
  char real[PATH_MAX];
  if (::realpath(given.c_str(), real) == nullptr || ::stat(real, &st) != 0)
    return "a link to nothing";
  if (auto refusal = fileRefusal(st, kind)) return refusal;
  return folderRefusal(folderOf(real));
}

FileError settingsRefused(const std::string& path, const std::string& reason) {
  return FileError("Not used (" + reason + ")", path);
}

std::string readSettings(const std::string& path, Settings kind) {
  std::string given = resolve(path);
  if (auto refusal = settingsRefusal(given, kind)) throw settingsRefused(path, *refusal);
  char real[PATH_MAX];
  if (::realpath(given.c_str(), real) == nullptr) fail(errno, given);
  // The file read is the file checked: a swap between the check and the opening is seen.
  Descriptor fd(::open(real, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) fail(errno, given);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail(errno, given);
  if (auto refusal = fileRefusal(st, kind)) throw settingsRefused(path, *refusal);
  std::string content;
  char buffer[16384];
  while (true) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno, given);
    if (n == 0) return content;
    content.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace pc::files
