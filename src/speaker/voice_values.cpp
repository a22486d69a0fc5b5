#include "speaker/voice_values.h"

#include <cmath>

#include "pc/text_reader.h"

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

std::uint8_t voiceByte(double value) {
  double rounded = std::nearbyint(value);  // the default rounding sends halves to even
  if (!std::isfinite(rounded)) return 0;
  double low = std::fmod(rounded, 256.0);
  if (low < 0) low += 256.0;
  return static_cast<std::uint8_t>(low);
}

VoiceBytes voiceBytes(const VoiceValues& values) {
  return {voiceByte(values.first), voiceByte(values.tone), voiceByte(values.volume),
          voiceByte(values.pitch), voiceByte(values.speed)};
}

}  // namespace speaker
