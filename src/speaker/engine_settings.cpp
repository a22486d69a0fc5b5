#include "speaker/engine_settings.h"

#include <cstdlib>

#include "pc/files/file_error.h"
#include "pc/files/user_folders.h"

namespace speaker {

namespace {

std::string setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The engine works from "/": a relative setting means the folder it was started in.
std::string absolute(const std::string& path) {
  if (path.empty()) return path;
  try {
    return pc::user_folders::absolute(path);
  } catch (const pc::FileError&) {
    return path;
  }
}

}  // namespace

EngineSettings engineSettingsFromEnvironment() {
  return {absolute(setting("ZORAVEL_SPEECH_WAV")), absolute(setting("ZORAVEL_SPEECH_LOG")),
          setting("ZORAVEL_SPEECH_DEVICE"), !setting("ZORAVEL_SPEECH_PACED").empty()};
}

}  // namespace speaker
