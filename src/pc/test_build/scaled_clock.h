// A real clock whose time runs a given number of times faster, so that the reader's
// fixed pauses pass quickly under the end-to-end tests. Only the reader's test build
// links it: the installed program's pauses cannot be shortened.
#pragma once

#include "pc/clock.h"

namespace pc {

class ScaledClock : public Clock {
 public:
  // The scale from ZORAVEL_TEST_TIME_SCALE (a number from 1 to 1000); 1 when unset or
  // not such a number.
  ScaledClock();
  explicit ScaledClock(double scale);
  double secondsSinceMidnight() override;
  void idle(double seconds) override;
  CalendarDate today() override { return real_.today(); }
  int minutesEastOfUtc() override { return real_.minutesEastOfUtc(); }
  double deviceSeconds(double seconds) override { return seconds / scale_; }
  double scale() const { return scale_; }

 private:
  RealClock real_;
  double scale_;
  double start_;  // the real time of day when the clock was made
};

// The scale a text gives: a number from 1 to 1000, else 1.
double timeScaleOf(const char* text);

}  // namespace pc
