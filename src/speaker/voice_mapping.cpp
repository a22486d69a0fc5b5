#include "speaker/voice_mapping.h"

#include <algorithm>
#include <cmath>

namespace speaker {

namespace {
constexpr int kTop = 9;
double step(int value) {
  return std::clamp(value, 0, kTop) / static_cast<double>(kTop);
}
}  // namespace

// eSpeak's limiter holds amplitudes above about 100 at full scale, where the sound
// clips (sooner with the bass voice): the loudest step stays at 80, a peak of at most
// about 89 % of full scale.
constexpr double kQuietest = 20, kLoudest = 80;

int amplitudeFor(int volume) {
  return static_cast<int>(std::lround(kQuietest * std::pow(kLoudest / kQuietest, step(volume))));
}

int basePitchFor(int pitch) {
  return 11 * std::clamp(pitch, 0, kTop);
}

int wordsPerMinuteFor(int speed) {
  return static_cast<int>(std::lround(80 * std::pow(450.0 / 80.0, step(speed))));
}

pc::SpeechSettings speechSettings(const VoiceBytes& voice, const VoiceFiles& files) {
  pc::SpeechSettings settings;
  settings.voiceFile = voice[1] == 0 ? files.bass : files.treble;
  settings.volume = amplitudeFor(voice[2]);
  settings.pitch = basePitchFor(voice[3]);
  settings.wordsPerMinute = wordsPerMinuteFor(voice[4]);
  return settings;
}

}  // namespace speaker
