// The welcome shown (and, unless silent, spoken) once a packet is unpacked, before its
// index is built.
#pragma once

#include <functional>
#include <string>

#include "pc/machine.h"

namespace reader {

// How the welcome is spoken, supplied by the speech path: `writeTalkFile` writes what it
// says to the talk file (in silent mode too); `speak` runs the speaking tool on it and
// waits. Without `speak` the welcome waits 5 seconds, as it does in silent mode.
struct WelcomeSpeech {
  std::function<void(const std::string& firstName)> writeTalkFile;
  std::function<void()> speak;
};

inline constexpr double kSilentWelcomeSeconds = 5;

void showWelcome(pc::Machine& machine, const std::string& firstName, bool silent,
                 const WelcomeSpeech& speech);

}  // namespace reader
