// VOTING.DAT and TOREADER.EXT as a board sends them (and TODOOR.EXT and the vote records
// as a reply packet may bring them back): every record read, every tally counted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "qwk/qwke_areas.h"
#include "qwk/voting_dat.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::asBytes(data, size);
  qwk::VotingDat voting = qwk::VotingDat::parse(text);
  for (const qwk::Poll& poll : voting.polls()) {
    if (poll.answers.size() > qwk::kMaxPollAnswers) std::abort();
    if (poll.maxVotes < 1 || poll.maxVotes > static_cast<int>(qwk::kMaxPollAnswers)) std::abort();
    std::vector<long long> counts = voting.answerCounts(poll);
    for (long long n : counts)
      if (n < 0 || n > static_cast<long long>(voting.ballots().size())) std::abort();
    if (voting.pollForBlock(static_cast<long long>(poll.offset / 128) + 1) == nullptr &&
        poll.offset % 128 == 0)
      std::abort();
  }
  for (const qwk::Ballot& ballot : voting.ballots()) voting.votesOn(ballot.inReplyTo);
  qwk::readVoteRecords(text);
  for (const qwk::OfferedArea& area : qwk::readOfferedAreas(text)) {
    for (char c : area.flags)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) std::abort();
    area.described();
  }
  std::vector<qwk::AreaChange> changes = qwk::readToDoor(text);
  if (qwk::readToDoor(qwk::toDoorText(changes)) != changes) std::abort();  // round trip
  return 0;
}
