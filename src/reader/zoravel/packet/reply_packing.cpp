#include "reader/zoravel/packet/reply_packing.h"

#include "pc/archive/archive.h"
#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "qwk/reply_file.h"
#include "qwk/reply_headers.h"
#include "reader/shared/workfiles/headers_file.h"

namespace reader {

namespace {

// The packet's own HEADERS.DAT sits in the work folder: the reply packet's is written in a
// folder of its own, under the name the board looks for.
constexpr const char* kHeadersFolder = "REPHDRS$";

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void addHeadersFile(const std::string& replyPacket, const std::string& replyFile,
                    const qwk::ReplyHeaders& records) {
  std::string folder = folderOf(replyFile) + "/" + kHeadersFolder;
  pc::files::makeDirectory(folder);
  std::string path = folder + "/" + kHeadersFile;
  try {
    pc::files::writeAll(path, records.headersDat(qwk::ReplyFile(replyFile)));
    pc::archive::add(replyPacket, {path}, false);
  } catch (const pc::FileError&) {
    pc::files::removeTree(folder);
    throw;
  }
  pc::files::removeTree(folder);
}

}  // namespace

void packReplies(const std::string& replyPacket, const std::string& replyFile) {
  qwk::ReplyHeaders records(qwk::replyHeadersName(replyFile));
  if (records.exists()) addHeadersFile(replyPacket, replyFile, records);
  pc::archive::move(replyPacket, replyFile);
}

void removeReplies(const std::string& replyPacket, const std::string& replyFileName) {
  pc::archive::removeEntry(replyPacket, replyFileName);
  pc::archive::removeEntry(replyPacket, kHeadersFile);
}

}  // namespace reader
