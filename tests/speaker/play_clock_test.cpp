#include "pc/speech/play_clock.h"

#include <gtest/gtest.h>

#include <memory>

#include "pc/speech/paced_output.h"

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

// The engine's test build paces the file faster; the first piece is taken at once either
// way, so nothing here waits.
TEST(PacedOutput, ASpedUpOutputPlaysThatManyTimesFaster) {
  struct Discard : pc::AudioOutput {
    bool write(const std::int16_t*, std::size_t) override { return true; }
    bool finishUtterance() override { return true; }
  };
  const std::int16_t samples[1000] = {};
  for (double speedUp : {1.0, 10.0}) {
    pc::PacedOutput output(std::make_unique<Discard>(), 1000, speedUp);
    Clock::time_point before = Clock::now();
    ASSERT_TRUE(output.write(samples, 1000));  // a second at a card's pace
    Clock::duration playing = output.playedAt() - before;
    EXPECT_GE(playing, std::chrono::duration_cast<Clock::duration>(1000ms / speedUp));
    EXPECT_LT(playing, std::chrono::duration_cast<Clock::duration>(1000ms / speedUp + 50ms));
  }
}

}  // namespace
