/*
 * Works out the user's folders from the environment, and enters, compares and makes folders. The
 * three base folders share baseFolder(); settingsFolder() builds on the configuration one and
 * looks at the disk at every call, so its answer can change with the current folder. An empty
 * string means that no place is known, and callers have to test for it before adding a name.
 */
#include "pc/files/user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "pc/files/files.h"
#include "pc/files/files_posix.h"
#include "pc/product.h"

namespace pc::user_folders {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// With the variable set to "/srv/data//" the slashes at the end go before the product's folder
// name is added. A relative value is passed over for HOME.
std::string baseFolder(const char* variableName, const char* belowHome) {
  std::string base = variable(variableName);
  if (base.empty() || base.front() != '/') {
    std::string home = variable("HOME");
    if (home.empty()) return "";
    base = home + belowHome;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/" + std::string(product::kUserFolderName);
}

}  // namespace

std::string configFolder() {
  return baseFolder("XDG_CONFIG_HOME", "/.config");
}

std::string dataFolder() {
  return baseFolder("XDG_DATA_HOME", "/.local/share");
}

std::string stateFolder() {
  return baseFolder("XDG_STATE_HOME", "/.local/state");
}

std::string settingsFolder() {
  if (files::exists(product::kConfigFile)) return ".";
  std::string config = configFolder();
  if (!config.empty() && files::exists(config + "/" + product::kConfigFile)) return config;
  return ".";
}

std::string settingsPath(const std::string& name) {
  std::string folder = settingsFolder();
  return folder == "." ? name : folder + "/" + name;
}

std::string currentFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) files::fail(errno, ".");
  return buffer;
}

void changeFolder(const std::string& path) {
  if (chdir(path.c_str()) != 0) files::fail(errno, path);
}

std::string absolute(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return currentFolder() + "/" + path;
}

bool sameFolder(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  // Inode numbers repeat across file systems, so the device has to match too. One folder test is
  // enough, as equal numbers mean one and the same object.
  return S_ISDIR(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void makeFolders(const std::string& path) {
  // The search starts at 1 so that a leading slash is not taken for an empty part: "/a/b" makes
  // "/a", then "/a/b". The last pass finds no slash and takes the whole path.
  for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) files::fail(errno, part);
    if (at == std::string::npos) break;
  }
}

}  // namespace pc::user_folders
