// Reading back the engine's WAV file and measuring its sound: how loud, how long, how
// high, how bright.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace speaker_testing {

struct Wav {
  bool valid = false;  // RIFF and data sizes agree with the file, 16-bit mono PCM
  int sampleRate = 0;
  std::vector<std::int16_t> samples;
};

Wav readWav(const std::string& path);

double rms(const std::vector<std::int16_t>& samples);
// The median fundamental frequency of the voiced 30 ms frames, by autocorrelation.
double medianPitchHz(const std::vector<std::int16_t>& samples, int sampleRate);
// Energy of the sample-to-sample differences over the energy of the samples: higher
// for a brighter (more treble) sound.
double brightness(const std::vector<std::int16_t>& samples);

}  // namespace speaker_testing
