// The votes among the replies, for a board that sends VOTING.DAT: each vote is a lone
// "V" header block in the reply message file, and its record (what it votes on and how)
// is kept in a file beside it, found by the bytes of that block as the header records
// are (reply_headers.h). The reply packet's VOTING.DAT is made from them when it is packed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qwk/reply_file.h"
#include "qwk/voting_dat.h"

namespace qwk {

// The name of the vote records file beside the reply message file `replyFileName`.
std::string replyVotesName(std::string_view replyFileName);

struct StoredVote {
  StoredReply reply;
  CastVote vote;
};

class ReplyVotes {
 public:
  explicit ReplyVotes(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  bool exists() const;

  void add(std::string_view headerBlock, const CastVote& vote) const;

  // The votes `replies` holds, in their order: each vote block that has its record.
  std::vector<StoredVote> votes(const ReplyFile& replies) const;

  // The reply packet's VOTING.DAT for the votes `replies` holds, each keyed by its block's
  // offset in the reply message file; empty when it holds none.
  std::string votingDat(const ReplyFile& replies) const;

  // Records for the votes of `replies` from the VOTING.DAT their reply packet carried.
  void takeFrom(const ReplyFile& replies, std::string_view votingDat) const;

 private:
  std::unordered_map<std::uint64_t, CastVote> records() const;

  std::string path_;
};

}  // namespace qwk
