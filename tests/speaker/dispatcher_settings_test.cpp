// What the speaking tool takes from zoravel.cfg for speech-dispatcher.
#include "speaker/dispatcher_settings.h"

#include <gtest/gtest.h>

namespace {

using pc::speech_choice::Output;

// Feeds settings text to readSpeechChoice and voice bytes to dispatcherVoice, and compares the
// results with tables of expected values.
TEST(DispatcherSettings, Item13ChoosesTheOutputAsTheReaderReadsIt) {
  // Eleven lines, so c.later begins at item 12 and its second line is item 13. There 1 and 2
  // choose the dispatcher, 2 with the voice values; 3 or a missing item leaves the own engine.
  const std::string items = "vi, \"x\"\r\nNONE\r\na\r\nq/\r\nN\r\nS\r\n1\r\n0\r\n5\r\n5\r\n5\r\n";
  struct Case {
    std::string later;
    Output output;
    bool voiceValues;
  };
  for (const Case& c : {Case{"", Output::kOwnEngine, false},
                        {"1\r\n", Output::kOwnEngine, false},
                        {"0\r\n1\r\n", Output::kDispatcher, false},
                        {"1\r\n 2 \r\n0\r\nL\r\n", Output::kDispatcher, true},
                        {"0\r\n3\r\n", Output::kOwnEngine, false}}) {
    SCOPED_TRACE(c.later);
    pc::speech_choice::Choice choice = speaker::readSpeechChoice(items + c.later);
    EXPECT_EQ(choice.output, c.output);
    EXPECT_EQ(choice.ownVoiceValues, c.voiceValues);
  }
  EXPECT_EQ(speaker::readSpeechChoice("vi\r\nNONE\r\n").output, Output::kOwnEngine);
}

TEST(DispatcherSettings, VoiceValuesInTheServicesRanges) {
  struct Case {
    speaker::VoiceBytes bytes;
    pc::DispatcherVoice voice;
  };
  // Any nonzero second byte means female. The third byte maps 0, 5 and 9 to -50, 33 and 100; the
  // last two go in steps of 20 around 5, so 3 gives -40. Bytes above 9 count as 9.
  for (const Case& c : {Case{{1, 0, 5, 5, 5}, {false, 33, 0, 0}},
                        {{1, 1, 0, 0, 0}, {true, -50, -100, -100}},
                        {{1, 7, 9, 9, 9}, {true, 100, 80, 80}},
                        {{1, 0, 200, 12, 3}, {false, 100, 80, -40}}}) {
    pc::DispatcherVoice v = speaker::dispatcherVoice(c.bytes);
    EXPECT_EQ(v.female, c.voice.female);
    EXPECT_EQ(v.volume, c.voice.volume);
    EXPECT_EQ(v.pitch, c.voice.pitch);
    EXPECT_EQ(v.rate, c.voice.rate);
  }
}

}  // namespace
