// The synthesiser as the engine drives it, in this process: when it waits for the output
// it still sees a stop, and a page's first words come without the silence before them.
#include "pc/speech/speech_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using pc::SpeechEngine;

// Started once and never ended, as the engine keeps it: the synthesiser cannot end
// cleanly beside its own thread.
SpeechEngine& synthesiser() {
  static SpeechEngine* engine = [] {
    std::string error;
    return SpeechEngine::open(error).release();
  }();
  return *engine;
}

pc::SpeechSettings english() {
  pc::SpeechSettings settings;
  settings.language = "en";
  return settings;
}

// Keeps what it is given, with room at once and its sound played at once.
class Collected : public pc::AudioOutput {
 public:
  bool write(const std::int16_t* samples, std::size_t count) override {
    pieces.emplace_back(samples, samples + count);
    return true;
  }
  bool finishUtterance() override { return true; }
  void discardQueued() override { ++discarded; }

  std::vector<std::int16_t> samples() const {
    std::vector<std::int16_t> all;
    for (const auto& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
  }

  std::vector<std::vector<std::int16_t>> pieces;
  int discarded = 0;
};

// A sound that never ends playing, with room for the first piece only or for every
// piece: a writer that waits for it without looking for a stop never returns.
class Endless : public Collected {
 public:
  explicit Endless(bool roomForAll) : roomForAll_(roomForAll) {}
  Clock::time_point roomAt() const override {
    return roomForAll_ || pieces.empty() ? Clock::time_point{} : never_;
  }
  Clock::time_point playedAt() const override { return never_; }

 private:
  bool roomForAll_;
  Clock::time_point never_ = Clock::now() + std::chrono::hours(24);
};

TEST(SpeechEngine, AStopIsSeenWhileTheOutputHasNoRoomOrIsStillPlaying) {
  const std::string kLong = "one two three four five six seven eight nine ten eleven twelve";
  for (bool roomForAll : {false, true}) {
    SCOPED_TRACE(roomForAll ? "waiting for the last pieces to play" : "waiting for room");
    Endless output(roomForAll);
    // The stop comes as soon as the engine waits for the output.
    auto stopAsked = [](Clock::time_point until) { return until > Clock::now(); };
    EXPECT_EQ(synthesiser().speak(kLong, english(), output, stopAsked),
              SpeechEngine::Outcome::kStopped);
    EXPECT_EQ(output.discarded, 1);
    if (roomForAll)
      EXPECT_GT(output.pieces.size(), 10u) << "every piece was written before the wait";
    else
      EXPECT_EQ(output.pieces.size(), 1u) << "nothing was written after the stop";
  }
}

TEST(SpeechEngine, WordsAtOnceLeaveOutOnlyTheSilenceBeforeTheFirstSound) {
  auto spoken = [](SpeechEngine::Lead lead) {
    Collected output;
    EXPECT_EQ(synthesiser().speak("press any key", english(), output, {}, lead),
              SpeechEngine::Outcome::kPlayed);
    return output.samples();
  };
  std::vector<std::int16_t> whole = spoken(SpeechEngine::Lead::kAsSynthesised);
  std::vector<std::int16_t> atOnce = spoken(SpeechEngine::Lead::kWordsAtOnce);
  auto sound = std::find_if(whole.begin(), whole.end(), [](std::int16_t s) { return s != 0; });
  ASSERT_GT(sound - whole.begin(), 22050 / 50) << "the synthesiser leads with silence";
  ASSERT_FALSE(atOnce.empty());
  EXPECT_NE(atOnce.front(), 0);
  // The synthesiser's sound differs by a few samples from one call to the next.
  auto rest = static_cast<double>(whole.end() - sound);
  EXPECT_NEAR(static_cast<double>(atOnce.size()), rest, 22050 / 100);
}

}  // namespace
