// The voice values of zoravel.cfg as the speaking tool reads them: items 7 to 11 of
// the file, after item 1 as one whole line and items 2 to 6 as text items.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace speaker {

struct VoiceValues {
  double first = 0, tone = 0, volume = 0, pitch = 0, speed = 0;
  bool operator==(const VoiceValues&) const = default;
};

// Throws pc::FileError "Input past end of file" naming `name` when an item is missing.
VoiceValues readVoiceValues(std::string_view content, const std::string& name);

// The byte the driver gets: the value rounded to the nearest integer (halves to the
// even neighbour), its low eight bits.
std::uint8_t voiceByte(double value);

// The five bytes in the driver's order: first voice value, tone, volume, pitch, speed.
using VoiceBytes = std::array<std::uint8_t, 5>;
VoiceBytes voiceBytes(const VoiceValues& values);

}  // namespace speaker
