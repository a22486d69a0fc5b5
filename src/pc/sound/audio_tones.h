// The PC speaker on the sound output: a quiet square wave for each tone. Where no sound
// output opens (or its library is not installed), each tone rings the terminal bell.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pc/sound/sound_library.h"
#include "pc/sound/tones.h"
#include "pc/terminal/display.h"

namespace pc {

class AudioTones : public Tones {
 public:
  explicit AudioTones(Display& fallback, const char* library = SoundLibrary::kFileName)
      : fallback_(fallback), libraryFile_(library) {}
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
  const char* libraryFile_;
  std::unique_ptr<SoundLibrary> library_;
  audio_object* device_ = nullptr;
  bool unavailable_ = false;
};

// The samples of a square wave of `hz` lasting `seconds`, quiet enough for the ears;
// a frequency the rate cannot carry gives silence of the same length.
std::vector<std::int16_t> squareWave(int hz, double seconds, int sampleRate);

}  // namespace pc
