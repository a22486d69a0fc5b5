#include "mailrun/mail_folders.h"

#include <algorithm>

#include "pc/files/files.h"
#include "pc/files/text_reader.h"
#include "qwk/board_list.h"

namespace mailrun {
namespace {

constexpr const char* kSettingsFile = "zoravel.cfg";
constexpr int kItemsBeforePacketFolder = 2;  // the reply append file and the alias

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string withSlashEnd(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The packet folder it names is where downloads go: a file someone else could have
// changed is refused.
std::string packetFolderFrom(const std::string& settingsPath) {
  pc::TextReader in(pc::files::readSettings(settingsPath), settingsPath);
  in.readLine();  // the editor command: a whole line
  for (int i = 0; i < kItemsBeforePacketFolder; ++i) in.readItem();
  std::string folder = in.readItem();
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder;
}

}  // namespace

std::string boardListPath(const std::optional<std::string>& given,
                          const std::string& configFolder) {
  if (given) return *given;
  if (pc::files::exists(qwk::kBoardListFile)) return pc::files::resolve(qwk::kBoardListFile);
  std::string inConfigFolder = configFolder + "/" + qwk::kBoardListFile;
  if (!configFolder.empty() && pc::files::exists(inConfigFolder)) return inConfigFolder;
  return qwk::kBoardListFile;
}

MailFolders mailFolders(const std::string& boardListPath) {
  MailFolders folders;
  folders.mailFolder = folderOf(boardListPath);
  std::string packets = packetFolderFrom(pc::files::resolve(folders.mailFolder + kSettingsFile));
  if ((packets.empty() || packets[0] != '/') && folders.mailFolder != "./")
    packets = folders.mailFolder + packets;
  while (packets.size() > 1 && packets.back() == '/') packets.pop_back();
  folders.packetFolder = withSlashEnd(pc::files::resolve(packets));
  folders.sentFolder = folders.mailFolder + "sent/";
  return folders;
}

}  // namespace mailrun
