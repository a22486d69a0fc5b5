#include "reader/shared/workfiles/voting_file.h"

#include "pc/files/files.h"

namespace reader {

std::optional<qwk::VotingDat> readVotingFile(const std::string& dir) {
  std::string path = dir + "/" + kVotingFile;
  if (!pc::files::exists(path)) return std::nullopt;
  return qwk::VotingDat::parse(pc::files::readAll(pc::files::resolve(path)));
}

}  // namespace reader
