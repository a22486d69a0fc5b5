// The test build's clock: the scale it takes from its setting, and the device waits it
// shortens by that scale.
#include <gtest/gtest.h>

#include "pc/test_build/scaled_clock.h"

namespace {

TEST(ScaledClock, TakesAScaleFromOneToAThousandAndOtherwiseRunsInRealTime) {
  struct Case {
    const char* text;
    double scale;
  } cases[] = {
      {"10", 10}, {"1", 1},   {"2.5", 2.5}, {"1000", 1000}, {nullptr, 1}, {"", 1},    {"0", 1},
      {"0.5", 1}, {"-10", 1}, {"1001", 1},  {"10x", 1},     {"nan", 1},   {"inf", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::timeScaleOf(c.text), c.scale) << (c.text ? c.text : "(unset)");
}

TEST(ScaledClock, DevicesWaitTheScaledShareOfAPause) {
  pc::ScaledClock clock(20);
  EXPECT_DOUBLE_EQ(clock.deviceSeconds(2), 0.1);
  pc::RealClock real;
  EXPECT_DOUBLE_EQ(real.deviceSeconds(2), 2);
}

}  // namespace
