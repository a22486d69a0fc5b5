#include "reader/zoravel/packet/reply_packing.h"

#include "pc/archive/archive.h"
#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "qwk/qwke_areas.h"
#include "qwk/reply_file.h"
#include "qwk/reply_headers.h"
#include "qwk/reply_votes.h"
#include "reader/shared/workfiles/headers_file.h"
#include "reader/shared/workfiles/voting_file.h"

namespace reader {

namespace {

// The packet's own HEADERS.DAT sits in the work folder: the reply packet's is written in a
// folder of its own, under the name the board looks for.
constexpr const char* kHeadersFolder = "REPHDRS$";

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A file of the reply packet beside the reply message file, `name` as the board reads it.
void addPacketFile(const std::string& replyPacket, const std::string& replyFile,
                   const std::string& name, const std::string& contents) {
  std::string folder = folderOf(replyFile) + "/" + kHeadersFolder;
  pc::files::makeDirectory(folder);
  std::string path = folder + "/" + name;
  try {
    pc::files::writeAll(path, contents);
    pc::archive::add(replyPacket, {path}, false);
  } catch (const pc::FileError&) {
    pc::files::removeTree(folder);
    throw;
  }
  pc::files::removeTree(folder);
}

}  // namespace

std::shared_ptr<pc::files::FolderLock> holdReplyPacket(const std::string& packetDir,
                                                       const std::string& boardId) {
  std::string dir = packetDir.empty() || packetDir.back() == '/' ? packetDir : packetDir + "/";
  try {
    auto lock = std::make_shared<pc::files::FolderLock>(dir + qwk::replyPacketLockName(boardId),
                                                        pc::files::FolderLock::Wait::kBriefly);
    if (lock->held()) return lock;
  } catch (const pc::FileError&) {
  }
  return nullptr;
}

void packReplies(const std::string& replyPacket, const std::string& replyFile) {
  qwk::ReplyFile replies(replyFile);
  qwk::ReplyHeaders records(qwk::replyHeadersName(replyFile));
  if (records.exists())
    addPacketFile(replyPacket, replyFile, kHeadersFile, records.headersDat(replies));
  // The votes' records: a reply packet that carries votes no longer carries none.
  qwk::ReplyVotes votes(qwk::replyVotesName(replyFile));
  std::string voting = votes.votingDat(replies);
  if (!voting.empty())
    addPacketFile(replyPacket, replyFile, kVotingFile, voting);
  else
    pc::archive::removeEntry(replyPacket, kVotingFile);
  pc::archive::removeEntry(replyPacket, kToDoorFile);
  // Subscriptions waiting: the board reads TODOOR.EXT after the messages.
  std::string areas = qwk::replyAreasName(replyFile);
  if (pc::files::exists(areas))
    addPacketFile(replyPacket, replyFile, kToDoorFile,
                  pc::files::readAll(pc::files::resolve(areas)));
  else
    pc::archive::removeEntry(replyPacket, kToDoorFile);
  pc::archive::move(replyPacket, replyFile);
}

bool holdsAreaChanges(const std::string& replyFile) {
  return pc::files::exists(qwk::replyAreasName(replyFile));
}

void removeReplies(const std::string& replyPacket, const std::string& replyFileName) {
  pc::archive::removeEntry(replyPacket, replyFileName);
  pc::archive::removeEntry(replyPacket, kHeadersFile);
  pc::archive::removeEntry(replyPacket, kVotingFile);
}

}  // namespace reader
