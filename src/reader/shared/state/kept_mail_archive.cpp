#include "reader/shared/state/kept_mail_archive.h"

#include "pc/files/file_error.h"
#include "pc/files/files.h"

namespace reader {

std::optional<mailstore::Archive> openKeptMail(const Config& config, std::string* refusal) {
  // Without SQLite the packet alone is read (the main menu said so at opening).
  if (!config.keepMail || !mailstore::archiveAvailable()) return std::nullopt;
  std::string path = mailstore::archiveFile();
  if (path.empty() || !pc::files::exists(path)) return std::nullopt;
  try {
    return mailstore::Archive(path);
  } catch (const pc::FileError& error) {
    if (refusal) *refusal = error.name();
    return std::nullopt;
  }
}

}  // namespace reader
