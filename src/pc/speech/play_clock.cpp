#include "pc/speech/play_clock.h"

namespace pc {

void PlayClock::handedOver(std::size_t samples, Clock::time_point now) {
  Clock::time_point starts = lastEnds_ < now ? now : lastEnds_;
  beforeLastEnds_ = starts;
  lastEnds_ = starts + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                           static_cast<double>(samples) / sampleRate_));
}

}  // namespace pc
