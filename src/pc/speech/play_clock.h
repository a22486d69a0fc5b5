// When the sound handed to an output has played: each piece starts where the one before
// it ends, or at once when the output had gone quiet.
#pragma once

#include <chrono>
#include <cstddef>

namespace pc {

class PlayClock {
 public:
  using Clock = std::chrono::steady_clock;
  explicit PlayClock(int sampleRate) : sampleRate_(sampleRate) {}

  // A piece of `samples` handed over at `now`.
  void handedOver(std::size_t samples, Clock::time_point now);
  // The sound not yet played was dropped at `now`.
  void dropped(Clock::time_point now) { lastEnds_ = beforeLastEnds_ = now; }

  Clock::time_point playedAt() const { return lastEnds_; }  // the last piece's end
  // The end of the piece before the last: from then on only one piece is waiting.
  Clock::time_point beforeLastEnds() const { return beforeLastEnds_; }

 private:
  int sampleRate_;
  Clock::time_point lastEnds_{};
  Clock::time_point beforeLastEnds_{};
};

}  // namespace pc
