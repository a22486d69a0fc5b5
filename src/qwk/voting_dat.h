// VOTING.DAT: the polls and votes a board sends beside MESSAGES.DAT, and the votes a
// reply packet carries back. Each record is an empty section named by the byte offset of
// its lone "V" header block in hexadecimal ("[2580]"), followed at once by the section
// of interest: "[poll:<message-id>]" (the question as "Subject", the answers
// "PollAnswer0", "PollAnswer1", …, "MaxVotes", "Results") or "[vote:<message-id>]"
// ("In-Reply-To" names what it votes on; "UpVote = true", "DownVote = true", or "Votes"
// whose bits pick a poll's answers, bit 0 the first). Lines follow key_lines.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qwk {

// A poll has at most this many answers: one bit of "Votes" each.
inline constexpr std::size_t kMaxPollAnswers = 16;

struct Poll {
  std::uint64_t offset = 0;
  std::string messageId;
  std::string question;  // "Subject"
  std::string sender;
  std::vector<std::string> answers;
  int maxVotes = 1;  // a missing or zero "MaxVotes" allows one
  int results = 0;   // who the board shows the results to; kept as sent
  bool utf8 = false;
  std::optional<long long> conference;
};

enum class VoteKind { kUp, kDown, kAnswers };

struct Ballot {
  std::uint64_t offset = 0;
  std::string messageId;
  std::string inReplyTo;
  VoteKind kind = VoteKind::kAnswers;
  std::uint32_t answers = 0;  // "Votes", for kAnswers
  std::optional<long long> conference;
};

struct UpDown {
  long long up = 0;
  long long down = 0;
  bool operator==(const UpDown&) const = default;
};

class VotingDat {
 public:
  // Records whose offset section is missing or whose next section is neither a poll nor a
  // vote are ignored, as the board's import ignores them; so are broken lines.
  static VotingDat parse(std::string_view text);

  const std::vector<Poll>& polls() const { return polls_; }
  const std::vector<Ballot>& ballots() const { return ballots_; }

  // The poll whose header block is `headerBlock` (numbered from 1), if it is one.
  const Poll* pollForBlock(long long headerBlock) const;
  // How many ballots of this file pick each of the poll's answers.
  std::vector<long long> answerCounts(const Poll& poll) const;
  // The up- and down-votes this file holds on the message with this Message-ID.
  UpDown votesOn(std::string_view messageId) const;

 private:
  std::vector<Poll> polls_;
  std::vector<Ballot> ballots_;
  std::unordered_map<std::uint64_t, std::size_t> pollAt_;
  std::unordered_map<std::string, UpDown> upDown_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> picks_;
};

// A vote as this reader sends it.
struct CastVote {
  std::string messageId;  // the ballot's own, with its angle brackets
  std::string inReplyTo;  // the poll or message voted on
  VoteKind kind = VoteKind::kUp;
  std::uint32_t answers = 0;
  std::string subject;  // what was voted on, for the reader's own lists
  std::string sender;
  long long conference = 0;
  std::string whenWritten;  // "20260103150405-0500"
  std::int16_t zone = 0;    // minutes east of UTC

  bool operator==(const CastVote&) const = default;
};

// The record of a vote whose lone header block starts at byte `offset` of the reply
// message file: the offset section, then the vote section with the keys the board's
// import reads, then an empty line.
std::string voteRecord(std::uint64_t offset, const CastVote& vote);
// The vote sections of a file of such records, by offset, the last for an offset counting;
// what is not a vote is left out.
std::unordered_map<std::uint64_t, CastVote> readVoteRecords(std::string_view text);

// The Message-ID of a vote this reader casts: the time, a counter and the board's ID.
std::string voteMessageId(std::string_view whenWritten, unsigned counter, std::string_view boardId);

// The header block of a vote in the reply message file: status "V", the conference as
// the number, one block, the rest as a reply header has it.
std::string voteHeaderBlock(long long conference, std::string_view to, std::string_view from,
                            std::string_view subject, std::uint16_t counter, std::string_view date,
                            std::string_view time);

}  // namespace qwk
