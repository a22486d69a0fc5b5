#include "pc/speech/play_clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = pc::PlayClock::Clock;

TEST(PlayClock, PiecesPlayOneAfterAnotherAndAQuietOutputStartsAtOnce) {
  pc::PlayClock clock(1000);  // a sample a millisecond
  Clock::time_point t0 = Clock::now();
  clock.handedOver(100, t0);
  EXPECT_EQ(clock.beforeLastEnds(), t0);
  EXPECT_EQ(clock.playedAt(), t0 + 100ms);
  clock.handedOver(50, t0 + 10ms);  // queued behind the first
  EXPECT_EQ(clock.beforeLastEnds(), t0 + 100ms);
  EXPECT_EQ(clock.playedAt(), t0 + 150ms);
  clock.handedOver(20, t0 + 1s);  // after a silence
  EXPECT_EQ(clock.beforeLastEnds(), t0 + 1s);
  EXPECT_EQ(clock.playedAt(), t0 + 1020ms);
  clock.dropped(t0 + 1005ms);
  EXPECT_EQ(clock.beforeLastEnds(), t0 + 1005ms);
  EXPECT_EQ(clock.playedAt(), t0 + 1005ms);
}

}  // namespace
