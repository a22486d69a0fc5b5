// The machine's sound output for speech.
#pragma once

#include <memory>
#include <string>

#include "pc/speech/audio_output.h"
#include "pc/speech/play_clock.h"

struct audio_object;

namespace pc {

class SoundDevice : public AudioOutput {
 public:
  // Opens the named device, or the default one for an empty name. Nothing when the
  // machine has no sound output; `error` then says why.
  static std::unique_ptr<SoundDevice> open(const std::string& device, int sampleRate,
                                           std::string& error);
  ~SoundDevice() override;
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  bool write(const std::int16_t* samples, std::size_t count) override;
  bool finishUtterance() override;  // waits until the samples have been played
  void discardQueued() override;
  // Reckoned from the samples taken: the card plays them a little later still.
  Clock::time_point playedAt() const override { return clock_.playedAt(); }

 private:
  SoundDevice(audio_object* object, std::string device, int sampleRate)
      : object_(object), device_(std::move(device)), sampleRate_(sampleRate), clock_(sampleRate) {}
  bool reopen();

  audio_object* object_;
  std::string device_;
  int sampleRate_;
  PlayClock clock_;
};

}  // namespace pc
