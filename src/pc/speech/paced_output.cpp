#include "pc/speech/paced_output.h"

#include <thread>

namespace pc {

// A writer that waited for roomAt() itself does not wait here.
bool PacedOutput::write(const std::int16_t* samples, std::size_t count) {
  std::this_thread::sleep_until(roomAt());
  if (!inner_->write(samples, count)) return false;
  clock_.handedOver(count, Clock::now());
  return true;
}

bool PacedOutput::finishUtterance() {
  std::this_thread::sleep_until(playedAt());
  return inner_->finishUtterance();
}

void PacedOutput::discardQueued() {
  clock_.dropped(Clock::now());
  inner_->discardQueued();
}

}  // namespace pc
