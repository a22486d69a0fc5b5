// What a reader that speaks needs in a test folder: a home, a private runtime folder for
// the engine's socket, the engine's log and WAV file, the environment that names them; and
// the resident engine found, or ended after a test that failed half-way.
//
//   e2e::SpeakingFolder speech(folder.path());
//   e2e::TmuxSession s({.command = {ZORAVEL_READER}, .cwd = folder.path(),
//                       .env = speech.environment(kSpeaker.string())});
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/tmux.h"

namespace e2e {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct SpeakingFolder {
  // Makes the home and the runtime folder (its owner's alone) inside `folder`.
  explicit SpeakingFolder(const std::filesystem::path& folder);

  // PATH (`programs` first, then the caller's), BLASTER, HOME, XDG_RUNTIME_DIR and the
  // engine's log and WAV file.
  Environment environment(const std::string& programs) const;
  // The resident engine's process as its socket tells it; 0 when none listens.
  int enginePid() const;
  // Ends the resident engine at once, when one runs.
  void endEngine() const;

  std::filesystem::path home, run, log, wav;
};

}  // namespace e2e
