#include "speaker/driver_finder.h"

#include "pc/files/files.h"
#include "speaker/driver_interface.h"

namespace speaker {

namespace {

// Only a place the user named on purpose: a relative SOUND would mean the current folder.
std::optional<std::string> inCardFolder(const char* sound) {
  if (sound == nullptr || (*sound != '/' && *sound != '\\')) return std::nullopt;
  std::string folder = sound;
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  std::string file = pc::files::resolve(folder + "\\DRV\\" + kDriverFileName);
  if (!pc::files::isSafeToLoad(file)) return std::nullopt;
  return file;
}

}  // namespace

std::optional<std::string> findDriverFile(const char* sound,
                                          const std::function<std::string()>& installedFile) {
  if (std::optional<std::string> card = inCardFolder(sound)) return card;
  std::string installed = installedFile();
  if (!installed.empty() && pc::files::isSafeToLoad(installed)) return installed;
  return std::nullopt;
}

}  // namespace speaker
