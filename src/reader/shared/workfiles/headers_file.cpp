/*
 * Reads and parses a work directory's HEADERS.DAT; an absent file gives nullopt before anything is
 * resolved or read.
 */
#include "reader/shared/workfiles/headers_file.h"

#include "pc/files/files.h"

namespace reader {

std::optional<qwk::HeadersDat> readHeadersFile(const std::string& dir) {
  std::string path = dir + "/" + kHeadersFile;
  if (!pc::files::exists(path)) return std::nullopt;
  return qwk::HeadersDat::parse(pc::files::readAll(pc::files::resolve(path)));
}

}  // namespace reader
