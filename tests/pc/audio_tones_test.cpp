#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "pc/clock.h"
#include "pc/sound/audio_tones.h"
#include "pc/sound/sound_library.h"
#include "pc/terminal/display.h"
#include "support/headless.h"

namespace {

int signChanges(const std::vector<std::int16_t>& samples) {
  int changes = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if ((samples[i] < 0) != (samples[i - 1] < 0)) ++changes;
  return changes;
}

TEST(SquareWave, LastsTheToneAndSwingsAtItsFrequency) {
  struct Case {
    int hz;
    int ticks;
  };
  for (Case c : {Case{189, 1}, Case{399, 1}, Case{1637, 1}, Case{1500, 3}}) {
    double seconds = c.ticks * pc::kTickSeconds;
    auto samples = pc::squareWave(c.hz, seconds, pc::AudioTones::kSampleRate);
    EXPECT_NEAR(static_cast<double>(samples.size()), seconds * pc::AudioTones::kSampleRate, 1);
    // Two sign changes per period.
    EXPECT_NEAR(signChanges(samples), 2 * c.hz * seconds, 2) << c.hz << " Hz";
    int peak = 0;
    for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << "audible";
    EXPECT_LT(peak, 8000) << "kind to the ears";
  }
}

TEST(SquareWave, FrequenciesTheRateCannotCarryAreSilentForTheSameTime) {
  for (int hz : {0, -5, 20000}) {
    auto samples = pc::squareWave(hz, 0.1, pc::AudioTones::kSampleRate);
    EXPECT_EQ(samples.size(), 2205u) << hz;
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](auto s) { return s == 0; })) << hz;
  }
}

TEST(SoundLibrary, LoadsTheInstalledOneAndRefusesAMissingOne) {
  EXPECT_NE(pc::SoundLibrary::load(), nullptr) << "a build dependency, so installed here";
  EXPECT_EQ(pc::SoundLibrary::load("libzoravel-no-such-sound.so.0"), nullptr);
  // A library without the sound calls is no sound library.
  EXPECT_EQ(pc::SoundLibrary::load("libz.so.1"), nullptr);
}

// The sound library brings a sound server's whole client stack: a tune is played by a
// child, so the program itself never maps it, and where no output opens (or the library
// is missing) the bell rings once for each tone, in every tune after the first too.
TEST(AudioTones, ATunePlaysApartAndTheBellStandsInWithoutAnOutput) {
  pc::VirtualClock clock;
  // In a fresh process of the test program: another test here may have loaded the library.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        pc::HeadlessDisplay display;
        pc::AudioTones tones(display, clock);
        tones.play(pc::kMailTune);
        bool mapped =
            testing_support::fileText("/proc/self/maps").find("libpcaudio") != std::string::npos;
        std::_Exit(mapped ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");

  pc::HeadlessDisplay missing;
  pc::AudioTones without(missing, clock, "libzoravel-no-such-sound.so.0");
  double before = clock.secondsSinceMidnight();
  without.play(pc::kRefusalBeep);
  without.tone(1637, 1);
  EXPECT_EQ(missing.bells, 4);
  EXPECT_NEAR(clock.secondsSinceMidnight() - before, 4 * pc::kTickSeconds, 1e-9) << "their time";
}

}  // namespace
