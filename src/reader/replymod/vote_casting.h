// Voting at the pause ("W"): at a poll, the answers picked (as many as it allows); at any
// other message, up or down. The vote goes into the reply message file as the board's
// import reads one (a lone "V" header block, its record kept for VOTING.DAT); a second
// vote on the same message takes the place of the first. A board that sent no VOTING.DAT
// takes no votes, and the user is told so.
#pragma once

#include <string>
#include <vector>

#include "qwk/voting_dat.h"

namespace reader {

struct Reader;

// Casts a vote on the current message (the state's current header block).
void castVote(Reader& reader);

// The answer numbers typed ("1 3", "1,3"), as the bits of "Votes"; nothing when a number
// is out of 1 to `answers`, none is given, or more than `maxVotes` are.
std::optional<std::uint32_t> pickedAnswers(const std::string& typed, std::size_t answers,
                                           int maxVotes);

// How a vote is said and listed: "up", "down", or the answers picked ("Yes, No").
std::string voteWords(const qwk::CastVote& vote, const qwk::Poll* poll);

}  // namespace reader
