#include "e2e/speaking_folder.h"

#include <cstdlib>
#include <optional>
#include <thread>

#include "pc/speech/background.h"
#include "pc/speech/local_socket.h"
#include "speaker/engine_location.h"

namespace e2e {

namespace fs = std::filesystem;

SpeakingFolder::SpeakingFolder(const fs::path& folder)
    : home(folder / "home"),
      run(folder / "run"),
      log(folder / "speech.log"),
      wav(folder / "speech.wav") {
  fs::create_directory(home);
  fs::create_directory(run);
  fs::permissions(run, fs::perms::owner_all);
}

Environment SpeakingFolder::environment(const std::string& programs) const {
  const char* path = std::getenv("PATH");
  return {{"PATH", programs + ":" + (path ? path : "/usr/bin:/bin")},
          {"BLASTER", "A220 I5 D1 H5 T6"},
          {"HOME", home.string()},
          {"XDG_RUNTIME_DIR", run.string()},
          {"ZORAVEL_SPEECH_LOG", log.string()},
          {"ZORAVEL_SPEECH_WAV", wav.string()}};
}

int SpeakingFolder::enginePid() const {
  std::optional<pc::LocalConnection> engine =
      pc::connectLocal(speaker::engineSocketPath((run / "zoravel").string()));
  return engine ? engine->peer().pid : 0;
}

void SpeakingFolder::endEngine() const {
  int pid = enginePid();
  if (pid > 0 && pc::processAlive(pid)) pc::endProcessNow(pid);
}

}  // namespace e2e
