// Folders opened once and kept open: a file directly inside one is reached through that
// descriptor, never by its path again, so replacing the folder by a link after it was
// checked leads no write or deletion anywhere else.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "pc/files/files.h"
#include "pc/files/files_posix.h"

namespace pc::files {

namespace {

struct Held {
  std::string path;  // as normalised below
  int fd;
  // A relative path names this folder only from the folder that was current then.
  dev_t fromDevice;
  ino_t fromInode;
};

bool isCurrentFolder(const Held& held, const struct stat& current) {
  return held.path[0] == '/' ||
         (current.st_dev == held.fromDevice && current.st_ino == held.fromInode);
}

// A folder removed since (by this program, or after its files were all deleted) holds
// nothing to protect.
bool stillThere(const Held& held) {
  struct stat st {};
  return ::fstat(held.fd, &st) == 0 && st.st_nlink > 0;
}

// The machine's table of held folders, one per run of the program.
std::vector<Held>& heldFolders() {
  static std::vector<Held> held;
  return held;
}

// "./QWK/", "QWK" and "QWK//" are the same folder.
std::string normalised(std::string path) {
  while (path.rfind("./", 0) == 0) path.erase(0, 2);
  std::string out;
  for (char c : path)
    if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out.empty() || out == "." ? "." : out;
}

void hold(const std::string& path, int fd) {
  release(path);
  struct stat current {};
  ::stat(".", &current);
  heldFolders().push_back({normalised(path), fd, current.st_dev, current.st_ino});
}

int openFolder(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

void holdOwnFolder(const std::string& path) {
  std::string real = resolve(path);
  int fd = openFolder(real, O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return;
    throw FileError(kNotOwnFolder, real);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
    ::close(fd);
    throw FileError(kNotOwnFolder, real);
  }
  hold(real, fd);
}

void holdFolder(const std::string& path) {
  std::string real = resolve(path);
  int fd = openFolder(real.empty() ? "." : real, 0);
  if (fd >= 0) hold(real, fd);
}

void release(const std::string& path) {
  std::string key = normalised(resolve(path));
  std::vector<Held>& held = heldFolders();
  struct stat current {};
  ::stat(".", &current);
  for (auto it = held.begin(); it != held.end();) {
    if (it->path == key || !isCurrentFolder(*it, current) || !stillThere(*it)) {
      ::close(it->fd);
      it = held.erase(it);
    } else {
      ++it;
    }
  }
}

At locate(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash + 1 < path.size()) {
    std::string folder = normalised(slash == 0 ? "/" : path.substr(0, slash));
    struct stat current {};
    bool looked = false;
    for (const Held& held : heldFolders()) {
      if (held.path != folder) continue;
      if (!looked && held.path[0] != '/') looked = ::stat(".", &current) == 0;
      if (isCurrentFolder(held, current) && stillThere(held))
        return {held.fd, path.substr(slash + 1)};
    }
  }
  return {AT_FDCWD, path};
}

std::vector<HeldFolder> heldFolderList() {
  std::vector<HeldFolder> list;
  for (const Held& held : heldFolders())
    list.push_back({held.fd, held.fromDevice, held.fromInode, held.path});
  return list;
}

void holdAsHanded(const HeldFolder& folder) {
  heldFolders().push_back({normalised(folder.path), folder.fd,
                           static_cast<dev_t>(folder.fromDevice),
                           static_cast<ino_t>(folder.fromInode)});
}

namespace {

int& temporariesOwner() {
  static int owner = 0;
  return owner;
}

}  // namespace

void nameTemporariesAfter(int pid) {
  temporariesOwner() = pid;
}

int createBeside(const At& at, const std::string& tag, std::string& temporary, BesideName naming) {
  int owner = temporariesOwner() > 0 ? temporariesOwner() : ::getpid();
  std::string stem = at.name;
  if (naming == BesideName::kTagOnly) stem.erase(stem.find_last_of('/') + 1);
  for (unsigned attempt = 0;; ++attempt) {
    temporary = stem + tag + std::to_string(owner) + "-" + std::to_string(attempt);
    int fd = ::openat(at.dir, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST || attempt > 1000) return fd;
  }
}

}  // namespace pc::files
