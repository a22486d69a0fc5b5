// A sound output that takes samples no faster than they would play: stands in for a
// sound card in front of a file, so tests and benchmarks hear speech take its real time
// (or, in the engine's test build, that time divided by the tests' speed-up).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "pc/speech/audio_output.h"
#include "pc/speech/play_clock.h"

namespace pc {

// As a card with room for one piece beside the one playing: a piece goes in once the
// piece before the last has played, so what has been written is never more than one
// piece ahead of the sound.
class PacedOutput : public AudioOutput {
 public:
  // `speedUp` times faster than a card would play: 1 but in the engine's test build.
  PacedOutput(std::unique_ptr<AudioOutput> inner, int sampleRate, double speedUp = 1)
      : inner_(std::move(inner)), clock_(static_cast<int>(sampleRate * speedUp)) {}

  bool write(const std::int16_t* samples, std::size_t count) override;
  bool finishUtterance() override;
  void discardQueued() override;
  Clock::time_point roomAt() const override { return clock_.beforeLastEnds(); }
  Clock::time_point playedAt() const override { return clock_.playedAt(); }

 private:
  std::unique_ptr<AudioOutput> inner_;
  PlayClock clock_;
};

}  // namespace pc
