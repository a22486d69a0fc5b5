#include "pc/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace pc {

double RealClock::secondsSinceMidnight() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  double frac = duration<double>(now.time_since_epoch()).count();
  frac -= static_cast<double>(static_cast<long long>(frac));
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

void RealClock::idle(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void VirtualClock::advance(double seconds) {
  if (seconds <= 0) return;
  elapsed_ += seconds;
  now_ += seconds;
  if (now_ >= 86400.0) now_ -= 86400.0;  // midnight, as the PC's timer does
}

}  // namespace pc
