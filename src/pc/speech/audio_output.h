// Where synthesised speech goes: 16-bit mono samples, one utterance after another.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

class AudioOutput {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~AudioOutput() = default;
  // May wait until the output has room, when it cannot tell ahead (see roomAt).
  virtual bool write(const std::int16_t* samples, std::size_t count) = 0;
  // Ends an utterance: returns when every sample written so far has been played or
  // stored. False when that failed.
  virtual bool finishUtterance() = 0;
  // Drops every sample written but not yet played (a stopped utterance).
  virtual void discardQueued() {}
  // When the next piece can be written without waiting, and when what has been written
  // ends playing, so a writer can wait for those itself and see a stop meanwhile. The
  // epoch: the output cannot tell (write and finishUtterance wait themselves).
  virtual Clock::time_point roomAt() const { return {}; }
  virtual Clock::time_point playedAt() const { return {}; }
};

}  // namespace pc
