// Where the resident engine's files are in the user's private directory.
#pragma once

#include <string>

namespace speaker {

inline std::string engineSocketPath(const std::string& privateDirectory) {
  return privateDirectory + "/vokaris.sock";
}
inline std::string engineLockPath(const std::string& privateDirectory) {
  return privateDirectory + "/vokaris.lock";
}

}  // namespace speaker
