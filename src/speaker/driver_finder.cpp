#include "speaker/driver_finder.h"

#include "pc/files.h"
#include "speaker/driver_interface.h"

namespace speaker {

std::optional<std::string> findDriverFile(const char* sound, const std::string& installedFile) {
  if (sound != nullptr && *sound != '\0') {
    std::string folder = sound;
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    std::string inCardFolder = folder + "\\DRV\\" + kDriverFileName;
    if (pc::files::exists(inCardFolder)) return pc::files::resolve(inCardFolder);
  }
  if (pc::files::exists(kDriverFileName)) return "./" + pc::files::resolve(kDriverFileName);
  if (!installedFile.empty() && pc::files::exists(installedFile)) return installedFile;
  return std::nullopt;
}

}  // namespace speaker
