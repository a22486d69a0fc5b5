// How the five voice values sound on the speech synthesiser. Values above 9 count as 9.
//   tone   0 the bass voice file, any other value the treble one
//   volume k: amplitude round(20 * 4^(k/9)), 20 to 80, about 1.3 dB a step, below clipping
//   pitch  k: base pitch 11 * k, 0 to 99
//   speed  k: round(80 * (450/80)^(k/9)) words a minute, 80 to 450
// The first voice value has no audible effect.
#pragma once

#include <string>

#include "pc/speech/speech_engine.h"
#include "speaker/voice_values.h"

namespace speaker {

struct VoiceFiles {
  std::string bass;
  std::string treble;
};

int amplitudeFor(int volume);
int basePitchFor(int pitch);
int wordsPerMinuteFor(int speed);

pc::SpeechSettings speechSettings(const VoiceBytes& voice, const VoiceFiles& files);

}  // namespace speaker
