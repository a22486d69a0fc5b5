// VOTING.DAT in the work directory, when the packet brought one: its polls and the
// ballots cast on polls and messages. A packet without one comes from a board that takes
// no votes.
#pragma once

#include <optional>
#include <string>

#include "qwk/voting_dat.h"

namespace reader {

inline constexpr const char* kVotingFile = "VOTING.DAT";

// The file of `dir` parsed, or nothing when the packet has none.
std::optional<qwk::VotingDat> readVotingFile(const std::string& dir);

}  // namespace reader
