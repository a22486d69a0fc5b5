#include "speaker/voice_values.h"

#include <cmath>
#include <cstdint>

#include "pc/files/text_reader.h"

namespace speaker {

VoiceValues readVoiceValues(std::string_view content, const std::string& name) {
  pc::TextReader items(std::string(content), name);
  items.readLine();
  for (int item = 2; item <= 6; ++item) items.readItem();
  VoiceValues v;
  v.first = items.readNumber();
  v.tone = items.readNumber();
  v.volume = items.readNumber();
  v.pitch = items.readNumber();
  v.speed = items.readNumber();
  return v;
}

// Rounded to the nearest whole number, halves to even, and wrapped into a byte, without
// the maths library: the speaking tool then needs one shared library less at each start.
std::uint8_t voiceByte(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double kWhole = 0x1p52;  // from here on every double is a whole number
  double rounded = value;
  if (value > -kWhole && value < kWhole)
    rounded = value >= 0 ? (value + kWhole) - kWhole : (value - kWhole) + kWhole;
  // From 2^63 on every double is a multiple of 256.
  constexpr double kWide = 0x1p63;
  if (rounded <= -kWide || rounded >= kWide) return 0;
  return static_cast<std::uint8_t>(static_cast<std::int64_t>(rounded) & 0xFF);
}

VoiceBytes voiceBytes(const VoiceValues& values) {
  return {voiceByte(values.first), voiceByte(values.tone), voiceByte(values.volume),
          voiceByte(values.pitch), voiceByte(values.speed)};
}

}  // namespace speaker
