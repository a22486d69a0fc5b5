// The two voice files behind the tone value. The synthesiser loads a voice file only by
// a path of at most 59 characters and reads that path in small letters, so files found
// on a longer or capitalised path are copied into a short private folder first.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "speaker/voice_mapping.h"

namespace speaker {

inline constexpr const char* kBassVoiceName = "bass";
inline constexpr const char* kTrebleVoiceName = "treble";
inline constexpr std::size_t kLongestVoicePath = 59;

bool isLoadableVoicePath(std::string_view path);

// The first folder of `candidates` that holds both voice files.
std::optional<std::string> findVoiceFolder(const std::vector<std::string>& candidates);

// The voice files of `folder` by paths the synthesiser can load: the originals where
// their paths allow it, else copies in `shortFolder` (which must exist). Throws
// std::runtime_error when neither works.
VoiceFiles loadableVoiceFiles(const std::string& folder, const std::string& shortFolder);

}  // namespace speaker
