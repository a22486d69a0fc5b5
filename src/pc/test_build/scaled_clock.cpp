#include "pc/test_build/scaled_clock.h"

#include <cstdlib>

namespace pc {

namespace {
constexpr double kMaxScale = 1000;
constexpr double kSecondsPerDay = 86400;
}  // namespace

double timeScaleOf(const char* text) {
  if (text == nullptr || *text == '\0') return 1;
  char* end = nullptr;
  double scale = std::strtod(text, &end);
  if (*end != '\0' || !(scale >= 1 && scale <= kMaxScale)) return 1;
  return scale;
}

ScaledClock::ScaledClock() : ScaledClock(timeScaleOf(std::getenv("ZORAVEL_TEST_TIME_SCALE"))) {}

ScaledClock::ScaledClock(double scale) : scale_(scale), start_(real_.secondsSinceMidnight()) {}

double ScaledClock::secondsSinceMidnight() {
  double now = real_.secondsSinceMidnight();
  double passed = now >= start_ ? now - start_ : now + kSecondsPerDay - start_;
  double scaled = start_ + passed * scale_;
  while (scaled >= kSecondsPerDay) scaled -= kSecondsPerDay;
  return scaled;
}

void ScaledClock::idle(double seconds) {
  real_.idle(seconds / scale_);
}

}  // namespace pc
