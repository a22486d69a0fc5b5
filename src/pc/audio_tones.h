// The PC speaker on the sound output: a quiet square wave for each tone. Where no sound
// output opens, each tone rings the terminal bell instead.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/display.h"
#include "pc/tones.h"

struct audio_object;

namespace pc {

class AudioTones : public Tones {
 public:
  explicit AudioTones(Display& fallback) : fallback_(fallback) {}
  ~AudioTones() override;
  AudioTones(const AudioTones&) = delete;
  AudioTones& operator=(const AudioTones&) = delete;

  // Plays the tone and returns when its time is over, as the speaker does.
  void tone(int hz, int ticks) override;

  static constexpr int kSampleRate = 22050;

 private:
  bool open();
  void close();

  Display& fallback_;
  audio_object* device_ = nullptr;
  bool unavailable_ = false;
};

// The samples of a square wave of `hz` lasting `seconds`, quiet enough for the ears;
// a frequency the rate cannot carry gives silence of the same length.
std::vector<std::int16_t> squareWave(int hz, double seconds, int sampleRate);

}  // namespace pc
