// Where the speaking tool finds its driver file: below the sound card's folder that SOUND
// names (SOUND/DRV/CTTS.DRV) when SOUND is an absolute path, else where the tool was
// installed. Never in the current folder, where a file decoded or moved out of a packet
// can land, and never a file that someone else could have written. Names are matched
// without regard to letter case.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace speaker {

// `sound` is the value of SOUND, nullptr when unset. Nothing when no candidate qualifies.
// `installedFile` is asked only when SOUND gives nothing, as finding it takes looks at
// the file system.
std::optional<std::string> findDriverFile(const char* sound,
                                          const std::function<std::string()>& installedFile);
inline std::optional<std::string> findDriverFile(const char* sound,
                                                 const std::string& installedFile) {
  return findDriverFile(sound, [&] { return installedFile; });
}

}  // namespace speaker
