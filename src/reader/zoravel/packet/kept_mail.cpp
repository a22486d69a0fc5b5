/*
 * Starts filling the archive from the unpacked work directory and stores the running job in the
 * reader. It ends quietly when the setting is off or no archive path exists.
 */
#include "reader/zoravel/packet/kept_mail.h"

#include "pc/files/user_folders.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {
constexpr const char* kArchiveUnavailable = "Kept mail unavailable: SQLite is not installed";
}

void keepPacketMail(Reader& reader) {
  if (!reader.config.keepMail) return;
  std::string path = mailstore::archiveFile();
  if (path.empty()) return;
  // Reading goes on without the archive; the main menu says why once.
  if (!mailstore::archiveAvailable()) {
    std::string& notice = reader.packet.filterNotice;
    // Appended after any filter text with "; ". An index build on the same packet assigns this
    // notice anew, so text added before it would be lost.
    notice += (notice.empty() ? "" : "; ") + std::string(kArchiveUnavailable);
    return;
  }
  std::string folder = pc::user_folders::absolute(kWorkDirectory);
  mailstore::PacketSource source{folder, reader.packet.boardId, mailstore::packetDateOf(folder)};
  reader.filling = mailstore::Filling::start(path, source);
}

}  // namespace reader
