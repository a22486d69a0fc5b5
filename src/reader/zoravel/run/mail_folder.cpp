#include "reader/zoravel/run/mail_folder.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "pc/archive/archive.h"
#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "pc/files/user_folders.h"
#include "pc/product.h"
#include "pc/text/ascii_text.h"
#include "reader/zoravel/packet/packet_list.h"

namespace reader {

namespace {

const std::string kConfigName(pc::product::kConfigFile);

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// A folder as the user finds it from anywhere.
std::string shownFolder(std::string folder) {
  if (folder.starts_with("./")) folder.erase(0, 2);
  if (folder == ".") folder.clear();
  std::string shown = pc::user_folders::absolute(folder);
  if (!shown.ends_with('/')) shown += '/';
  return shown;
}

// The name the packet list shows for `realName`, the short alias of a long name.
std::string listedName(const std::string& directory, const std::string& realName) {
  for (const pc::files::DirEntry& e : pc::files::listDirectory(directory))
    if (!e.directory && e.realName == realName) return e.shortName;
  throw pc::FileError(pc::kFileNotFound, directory + "/" + realName);
}

// Its editor line is run as a command: a file someone else could have changed is refused
// before anything of it is read.
bool isOwnConfig(const std::string& folder, pc::TextSink& err) {
  std::optional<std::string> refusal = pc::files::settingsRefusal(folder + "/" + kConfigName);
  if (!refusal) return true;
  err << "ZORAVEL: " << shownFolder(folder) << kConfigName << " is not used: " << *refusal << ".\n";
  return false;
}

// Nothing is copied into the packet folder that could not be opened there.
void refuseUnlessPacket(const std::string& file, const std::string& shown) {
  std::optional<std::vector<std::string>> names = pc::archive::entryNames(file);
  if (!names) throw PacketRefused(shown + " is not a QWK packet: not a ZIP archive");
  for (const char* needed : {"CONTROL.DAT", "MESSAGES.DAT"}) {
    auto isNeeded = [&](const std::string& n) { return pc::equalsIgnoringCase(n, needed); };
    if (std::none_of(names->begin(), names->end(), isNeeded))
      throw PacketRefused(shown + " is not a QWK packet: it holds no " + needed);
  }
}

}  // namespace

bool enterMailFolder(pc::TextSink& err) {
  if (pc::files::exists(kConfigName)) return isOwnConfig(".", err);
  std::string userFolder = pc::user_folders::configFolder();
  if (!userFolder.empty() && pc::files::exists(userFolder + "/" + kConfigName)) {
    if (!isOwnConfig(userFolder, err)) return false;
    // The settings stay where they are; what the reader makes goes where state belongs.
    std::string state = pc::user_folders::stateFolder();
    if (state.empty()) state = userFolder;
    pc::user_folders::makeFolders(state);
    pc::user_folders::changeFolder(state);
    return true;
  }
  std::string here = pc::user_folders::currentFolder();
  err << "ZORAVEL: no " << kConfigName << " in " << here
      << (userFolder.empty() ? "" : " nor in " + userFolder) << ".\n"
      << "Run instaro in your mail folder to make one"
      << (userFolder.empty() ? "" : ", or instaro --user for " + userFolder) << ".\n";
  return false;
}

std::optional<pc::files::FolderLock> lockMailFolder(pc::TextSink& err) {
  pc::files::FolderLock lock(pc::product::kReaderLockFile);
  if (lock.held()) return lock;
  err << "ZORAVEL is already reading this mail folder";
  if (lock.holder() > 0) err << " (process " << std::to_string(lock.holder()) << ")";
  err << '\n';
  return std::nullopt;
}

std::string placeGivenPacket(const std::string& path, const std::string& packetDirectory,
                             pc::TextSink& note) {
  std::string file = pc::files::resolve(path);
  std::string name = nameOf(file);
  if (!pc::files::exists(file) || pc::files::isDirectory(file))
    throw pc::FileError(pc::kFileNotFound, path);
  if (!pc::files::wildcardMatch(kPacketPattern, name))
    throw PacketRefused(name + " is not named as a QWK packet (such as BOARD.QWK)");
  refuseUnlessPacket(file, path);
  std::string folder = pc::files::resolve(packetDirectory.empty() ? "." : packetDirectory);
  if (!pc::files::isDirectory(folder))
    throw PacketRefused("the packet folder " + packetDirectory +
                        " of zoravel.cfg is missing; run instaro to name another");
  if (pc::user_folders::sameFolder(folderOf(file), folder)) return listedName(folder, name);
  if (pc::files::exists(folder + "/" + name))
    throw PacketRefused("the packet folder " + packetDirectory + " already holds a " + name +
                        "; choose it from the list, or rename one of them");
  pc::files::copyFile(file, folder + "/" + name);
  note << "zoravel: copied " << path << " into the packet folder " << shownFolder(folder) << '\n';
  return listedName(folder, name);
}

}  // namespace reader
