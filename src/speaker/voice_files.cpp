/*
 * Finds the folder that holds both voice files and turns each file into a path the synthesiser can
 * load, applying one path rule first to the original and then to the place of its copy.
 */
#include "speaker/voice_files.h"

#include <algorithm>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace speaker {

namespace {

std::string copiedForLoading(const fs::path& source, const std::string& shortFolder) {
  fs::path target = fs::path(shortFolder) / source.filename();
  // Tested before anything is written: a short folder that is itself too long or has capitals
  // would give a copy no more loadable than its source.
  if (!isLoadableVoicePath(target.string()))
    throw std::runtime_error("no short folder for the voice files: " + shortFolder);
  // Written beside and renamed, so an engine starting at the same time never reads half.
  fs::path partial = target;
  // The random suffix makes it unlikely that two processes copying at once share a partial file.
  // It stays in the target's folder because a rename cannot cross file systems.
  partial += ".new-" + std::to_string(std::random_device{}());
  std::error_code ec;
  fs::copy_file(source, partial, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(partial, target, ec);
  if (ec)
    throw std::runtime_error("cannot copy the voice file " + source.string() + ": " + ec.message());
  return target.string();
}

std::string loadablePath(const fs::path& file, const std::string& shortFolder) {
  return isLoadableVoicePath(file.string()) ? file.string() : copiedForLoading(file, shortFolder);
}

}  // namespace

bool isLoadableVoicePath(std::string_view path) {
  // Counts bytes, and exactly 59 still passes.
  return path.size() <= kLongestVoicePath &&
         std::none_of(path.begin(), path.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::optional<std::string> findVoiceFolder(const std::vector<std::string>& candidates) {
  for (const std::string& folder : candidates) {
    std::error_code ec;
    if (!folder.empty() && fs::is_regular_file(fs::path(folder) / kBassVoiceName, ec) &&
        fs::is_regular_file(fs::path(folder) / kTrebleVoiceName, ec)) {
      // Resolving ".." shortens the path, /usr/bin/../share becoming /usr/share, which helps it
      // stay within the limit. If that fails, the folder is returned as given.
      fs::path canonical = fs::weakly_canonical(folder, ec);
      return ec ? folder : canonical.string();
    }
  }
  return std::nullopt;
}

VoiceFiles loadableVoiceFiles(const std::string& folder, const std::string& shortFolder) {
  return {loadablePath(fs::path(folder) / kBassVoiceName, shortFolder),
          loadablePath(fs::path(folder) / kTrebleVoiceName, shortFolder)};
}

}  // namespace speaker
