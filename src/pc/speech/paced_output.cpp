#include "pc/speech/paced_output.h"

#include <thread>

namespace pc {

// A piece goes in at once and the write returns when the one before it has played, as a
// card with room for one piece makes a writer wait; so what has been written is never
// more than one piece ahead of the sound, and a stop asked during the wait is seen
// before anything more is written.
bool PacedOutput::write(const std::int16_t* samples, std::size_t count) {
  Clock::time_point now = Clock::now();
  if (playedUntil_ < now) playedUntil_ = now;
  if (!inner_->write(samples, count)) return false;
  Clock::time_point previousPlayed = playedUntil_;
  playedUntil_ += std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(count) / sampleRate_));
  std::this_thread::sleep_until(previousPlayed);
  return true;
}

bool PacedOutput::finishUtterance() {
  std::this_thread::sleep_until(playedUntil_);
  return inner_->finishUtterance();
}

void PacedOutput::discardQueued() {
  playedUntil_ = Clock::now();
  inner_->discardQueued();
}

}  // namespace pc
