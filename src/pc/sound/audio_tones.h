// The PC speaker on the sound output: a quiet square wave for each tone. Each tune is
// played by a child process of its own, so the program never maps the sound library and
// the sound server's client stack it brings (a few MB). Where no sound output opens (or
// its library is not installed), each tone rings the terminal bell.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/clock.h"
#include "pc/sound/sound_library.h"
#include "pc/sound/tones.h"
#include "pc/terminal/display.h"

namespace pc {

class AudioTones : public Tones {
 public:
  // The tones' time passes on `clock`.
  AudioTones(Display& fallback, Clock& clock, const char* library = SoundLibrary::kFileName)
      : fallback_(fallback), clock_(clock), libraryFile_(library) {}
  AudioTones(const AudioTones&) = delete;
  AudioTones& operator=(const AudioTones&) = delete;

  // Plays the tone and returns when its time is over, as the speaker does.
  void tone(int hz, int ticks) override { play({{hz, ticks}}); }
  // Plays the tones one after the other and returns when the last one's time is over.
  void play(const std::vector<Tone>& tune) override;

  static constexpr int kSampleRate = 22050;

 private:
  // In a child: false when no sound output opens.
  bool playedOnTheOutput(const std::vector<Tone>& tune) const;
  void ringTheBell(const std::vector<Tone>& tune);

  Display& fallback_;
  Clock& clock_;
  const char* libraryFile_;
  bool unavailable_ = false;  // known after the first tune: each tune then rings the bell
};

// The samples of a square wave of `hz` lasting `seconds`, quiet enough for the ears;
// a frequency the rate cannot carry gives silence of the same length.
std::vector<std::int16_t> squareWave(int hz, double seconds, int sampleRate);

}  // namespace pc
