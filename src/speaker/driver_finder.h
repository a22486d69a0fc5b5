// Where the speaking tool finds its driver file: below the sound card's folder named by
// SOUND (SOUND\DRV\CTTS.DRV), else in the current directory, else where it was
// installed. Names are matched without regard to letter case.
#pragma once

#include <optional>
#include <string>

namespace speaker {

// `sound` is the value of SOUND, nullptr when unset. Nothing when no candidate exists.
std::optional<std::string> findDriverFile(const char* sound, const std::string& installedFile);

}  // namespace speaker
