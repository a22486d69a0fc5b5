/*
 * Picks the folder holding both voice files and turns it into two paths the synthesiser can load.
 * Each file is tested on its own, and one whose path fails is copied to the short folder on every
 * call, replacing the earlier copy.
 */
#include "speaker/voice_files.h"

#include <algorithm>

#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "pc/speech/program_location.h"

namespace speaker {

namespace {

std::string copiedForLoading(const std::string& folder, const char* name,
                             const std::string& shortFolder) {
  std::string source = folder + "/" + name, target = shortFolder + "/" + name;
  // The copy's path must pass the same test, so a long or capitalised short folder throws before
  // anything is written.
  if (!isLoadableVoicePath(target))
    throw std::runtime_error("no short folder for the voice files: " + shortFolder);
  // Written beside and renamed, so an engine starting at the same time never reads half.
  try {
    pc::files::replaceAtomically(target, pc::files::readAll(source));
  } catch (const pc::FileError& error) {
    throw std::runtime_error("cannot copy the voice file " + source + ": " + error.what());
  }
  return target;
}

std::string loadablePath(const std::string& folder, const char* name,
                         const std::string& shortFolder) {
  std::string file = folder + "/" + name;
  // With a 53-character folder, bass (58) loads in place while treble (60) is copied.
  return isLoadableVoicePath(file) ? file : copiedForLoading(folder, name, shortFolder);
}

}  // namespace

bool isLoadableVoicePath(std::string_view path) {
  return path.size() <= kLongestVoicePath &&
         std::none_of(path.begin(), path.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::optional<std::string> findVoiceFolder(const std::vector<std::string>& candidates) {
  for (const std::string& folder : candidates) {
    // An empty candidate would otherwise look in the root folder.
    if (!folder.empty() && pc::isRegularFile(folder + "/" + kBassVoiceName) &&
        pc::isRegularFile(folder + "/" + kTrebleVoiceName)) {
      std::string real = pc::realPath(folder);
      // An empty result from realPath falls back to the candidate as given.
      return real.empty() ? folder : real;
    }
  }
  return std::nullopt;
}

VoiceFiles loadableVoiceFiles(const std::string& folder, const std::string& shortFolder) {
  return {loadablePath(folder, kBassVoiceName, shortFolder),
          loadablePath(folder, kTrebleVoiceName, shortFolder)};
}

}  // namespace speaker
