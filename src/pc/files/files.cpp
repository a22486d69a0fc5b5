// The PC's file commands on Linux: whole-file reads and writes, directories, deleting,
// copying and renaming, every name resolved without regard to case first.
#include "pc/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pc/files/files_posix.h"

namespace pc::files {

namespace {

constexpr std::size_t kCopyBuffer = 64 * 1024;

bool statOf(const std::string& path, struct stat& st) {
  return ::stat(path.c_str(), &st) == 0;
}

bool isPresent(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void closeOrFail(Descriptor& fd, const std::string& path) {
  if (::close(fd.release()) != 0 && errno != EINTR) fail(errno, path);
}

void writeWhole(const std::string& path, std::string_view content, int flags) {
  Descriptor fd(openOrFail(path, O_WRONLY | O_CREAT | O_NOFOLLOW | flags));
  writeFully(fd.get(), content.data(), content.size(), path);
  closeOrFail(fd, path);
}

void syncDirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename has happened; this only hurries it to the disk
  ::fsync(fd);
  ::close(fd);
}

std::string baseName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void copyContents(int from, int to, const std::string& fromPath, const std::string& toPath) {
  std::string buffer(kCopyBuffer, '\0');
  while (true) {
    ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno, fromPath);
    if (n == 0) return;
    writeFully(to, buffer.data(), static_cast<std::size_t>(n), toPath);
  }
}

// Removes `name` under the directory `parent` without following links, so a link inside
// the tree never leads the removal outside it.
void removeAt(int parent, const std::string& name, const std::string& shown) {
  struct stat st {};
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return;
    fail(errno, shown);
  }
  if (!S_ISDIR(st.st_mode)) {
    if (::unlinkat(parent, name.c_str(), 0) != 0 && errno != ENOENT) fail(errno, shown);
    return;
  }
  int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) fail(errno, shown);
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    int err = errno;
    ::close(fd);
    fail(err, shown);
  }
  std::vector<std::string> children;
  while (dirent* entry = ::readdir(dir)) {
    std::string child = entry->d_name;
    if (child != "." && child != "..") children.push_back(std::move(child));
  }
  try {
    for (const std::string& child : children) removeAt(::dirfd(dir), child, shown + "/" + child);
  } catch (...) {
    ::closedir(dir);
    throw;
  }
  ::closedir(dir);
  if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) fail(errno, shown);
}

}  // namespace

bool exists(const std::string& path) {
  struct stat st {};
  return statOf(resolve(path), st);
}

bool isTaken(const std::string& path) {
  return isPresent(resolve(path));
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return statOf(resolve(path), st) && S_ISDIR(st.st_mode);
}

std::uint64_t size(const std::string& path) {
  std::string real = resolve(path);
  struct stat st {};
  if (!statOf(real, st)) fail(errno, real);
  return static_cast<std::uint64_t>(st.st_size);
}

std::string readAll(const std::string& path) {
  std::string real = resolve(path);
  Descriptor fd(openOrFail(real, O_RDONLY));
  struct stat st {};
  std::string content;
  if (::fstat(fd.get(), &st) == 0 && st.st_size > 0)
    content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[16384];
  while (true) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno, real);
    if (n == 0) return content;
    content.append(buffer, static_cast<std::size_t>(n));
  }
}

void writeAll(const std::string& path, std::string_view content) {
  writeWhole(resolve(path), content, O_TRUNC);
}

void append(const std::string& path, std::string_view content) {
  writeWhole(resolve(path), content, O_APPEND);
}

void replaceAtomically(const std::string& path, std::string_view content) {
  std::string target = resolve(path);
  At at = locate(target);
  std::string temporary;
  Descriptor fd(createBeside(at, ".tmp-", temporary));
  if (fd.get() < 0) fail(errno, target);
  try {
    struct stat st {};
    ::fchmod(fd.get(), statOf(target, st) ? (st.st_mode & 07777) : newFileMode());
    writeFully(fd.get(), content.data(), content.size(), target);
    if (::fsync(fd.get()) != 0) fail(errno, target);
    closeOrFail(fd, target);
    if (::renameat(at.dir, temporary.c_str(), at.dir, at.name.c_str()) != 0) fail(errno, target);
  } catch (...) {
    ::unlinkat(at.dir, temporary.c_str(), 0);
    throw;
  }
  syncDirectoryOf(target);
}

void truncate(const std::string& path, std::uint64_t size) {
  std::string real = resolve(path);
  Descriptor fd(openOrFail(real, O_WRONLY | O_NOFOLLOW));
  if (::ftruncate(fd.get(), static_cast<off_t>(size)) != 0) fail(errno, real);
}

void makeDirectory(const std::string& path) {
  std::string real = resolve(path);
  if (::mkdir(real.c_str(), 0777) == 0) return;
  int err = errno;
  struct stat st {};
  if (err == EEXIST && statOf(real, st) && S_ISDIR(st.st_mode)) return;
  if (err == EEXIST) throw FileError(kAccessError, real);
  fail(err, real);
}

void removeEmptyDirectory(const std::string& path) {
  std::string real = resolve(path);
  if (::rmdir(real.c_str()) == 0) return release(real);
  if (errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST || errno == ENOTDIR) return;
  fail(errno, real);
}

void removeFile(const std::string& path) {
  std::string real = resolve(path);
  At at = locate(real);
  if (::unlinkat(at.dir, at.name.c_str(), 0) == 0 || errno == ENOENT || errno == ENOTDIR) return;
  fail(errno, real);
}

void removeMatching(const std::string& dir, const std::string& pattern) {
  std::string real = resolve(dir.empty() ? "." : dir);
  if (!isDirectory(real)) return;  // nothing there to delete
  for (const DirEntry& entry : listDirectory(real)) {
    if (entry.directory) continue;
    if (!wildcardMatch(pattern, entry.realName) && !wildcardMatch(pattern, entry.shortName))
      continue;
    std::string file = joinPath(real, entry.realName);
    At at = locate(file);
    if (::unlinkat(at.dir, at.name.c_str(), 0) != 0 && errno != ENOENT) fail(errno, file);
  }
}

void removeTree(const std::string& path) {
  std::string real = resolve(path);
  if (real.empty()) return;
  At at = locate(real);
  removeAt(at.dir, at.name, real);
  release(real);
}

void copyFile(const std::string& from, const std::string& to) {
  std::string source = resolve(from);
  std::string target = resolve(to);
  Descriptor in(openOrFail(source, O_RDONLY));
  struct stat sourceStat {
  }, targetStat{};
  if (::fstat(in.get(), &sourceStat) != 0) fail(errno, source);
  if (statOf(target, targetStat) && S_ISDIR(targetStat.st_mode))
    target = joinPath(target, baseName(source));
  if (statOf(target, targetStat) && targetStat.st_dev == sourceStat.st_dev &&
      targetStat.st_ino == sourceStat.st_ino)
    throw FileError(kCopiedOntoItself, target);
  Descriptor out(openOrFail(target, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW));
  copyContents(in.get(), out.get(), source, target);
  // The copy keeps the original's date, as the PC's COPY does.
  struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
  ::futimens(out.get(), times);
  closeOrFail(out, target);
}

bool renameNoReplace(const std::string& from, const std::string& to) {
  std::string source = resolve(from);
  std::string target = resolve(to);
  if (!isPresent(source) || isPresent(target)) return false;
  At origin = locate(source), destination = locate(target);
  const char* fromName = origin.name.c_str();
  const char* toName = destination.name.c_str();
  if (::renameat2(origin.dir, fromName, destination.dir, toName, RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link refuses an existing name too.
  if (::linkat(origin.dir, fromName, destination.dir, toName, 0) != 0) return false;
  if (::unlinkat(origin.dir, fromName, 0) == 0) return true;
  ::unlinkat(destination.dir, toName, 0);
  return false;
}

}  // namespace pc::files
