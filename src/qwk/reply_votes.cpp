/*
 * Stores what each vote says apart from its header block and joins the two again when needed. The
 * vote file is keyed by replyRecordKey of the block, VOTING.DAT by the block's byte offset;
 * votingDat and takeFrom translate between them. The order of votes comes from the reply file,
 * since the records sit in an unordered map.
 */
#include "qwk/reply_votes.h"

#include "pc/files/files.h"
#include "qwk/message_file.h"
#include "qwk/reply_headers.h"

namespace qwk {

namespace {

// The header in block 3 gives offset 256.
std::uint64_t offsetOf(long long headerBlock) {
  return static_cast<std::uint64_t>(headerBlock - 1) * kBlockSize;
}

}  // namespace

std::string replyVotesName(std::string_view replyFileName) {
  std::string_view base = replyFileName.substr(0, replyFileName.rfind('.'));
  return std::string(base) + ".vot";
}

bool ReplyVotes::exists() const {
  return pc::files::exists(path_);
}

void ReplyVotes::add(std::string_view headerBlock, const CastVote& vote) const {
  pc::files::append(path_, voteRecord(replyRecordKey(headerBlock), vote));
}

std::unordered_map<std::uint64_t, CastVote> ReplyVotes::records() const {
  return readVoteRecords(exists() ? pc::files::readAll(pc::files::resolve(path_)) : "");
}

// With either file missing there are no votes. A vote block without a record is passed over, and
// so is a record whose block is gone.
std::vector<StoredVote> ReplyVotes::votes(const ReplyFile& replies) const {
  std::vector<StoredVote> out;
  if (!replies.exists() || !exists()) return out;
  std::unordered_map<std::uint64_t, CastVote> all = records();
  MessageFile file(pc::files::resolve(replies.path()));
  for (const StoredReply& reply : replies.replies()) {
    if (!isVoteRecord(reply.header)) continue;
    auto it = all.find(replyRecordKey(file.block(reply.headerBlock)));
    if (it != all.end()) out.push_back(StoredVote{reply, it->second});
  }
  return out;
}

std::string ReplyVotes::votingDat(const ReplyFile& replies) const {
  std::string out;
  for (const StoredVote& v : votes(replies))
    out += voteRecord(offsetOf(v.reply.headerBlock), v.vote);
  return out;
}

// Must run while the messages still stand at the offsets `votingDat` names. A section whose offset
// is not that of a vote block is ignored.
void ReplyVotes::takeFrom(const ReplyFile& replies, std::string_view votingDat) const {
  std::unordered_map<std::uint64_t, CastVote> sections = readVoteRecords(votingDat);
  if (!replies.exists()) return;
  MessageFile file(pc::files::resolve(replies.path()));
  for (const StoredReply& reply : replies.replies()) {
    if (!isVoteRecord(reply.header)) continue;
    auto it = sections.find(offsetOf(reply.headerBlock));
    if (it != sections.end()) add(file.block(reply.headerBlock), it->second);
  }
}

}  // namespace qwk
