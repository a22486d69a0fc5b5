// The virtual clock's date moves on at midnight, over month and year ends.
#include <gtest/gtest.h>

#include "pc/clock.h"

namespace {

TEST(VirtualClockDate, MovesOnAtMidnight) {
  struct Case {
    pc::CalendarDate before, after;
  } cases[] = {
      {{2026, 3, 5}, {2026, 3, 6}},
      {{1996, 2, 28}, {1996, 2, 29}},
      {{1999, 12, 31}, {2000, 1, 1}},
  };
  for (const Case& c : cases) {
    pc::VirtualClock clock(23 * 3600.0 + 59 * 60);
    clock.setDate(c.before);
    clock.advance(59);
    EXPECT_EQ(clock.today(), c.before);
    clock.advance(2);
    EXPECT_EQ(clock.today(), c.after);
    EXPECT_LT(clock.secondsSinceMidnight(), 2.0);
  }
}

}  // namespace
