#include "pc/speech/wav_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/headless.h"
#include "wav_measure.h"

namespace {

using speaker_testing::readWav;
using testing_support::TempFolder;

const std::vector<std::int16_t> kFirst = {1, -2, 3, 32767, -32768};
const std::vector<std::int16_t> kSecond = {7, 8};

TEST(WavFile, IsAValidFileAfterEachUtterance) {
  TempFolder temp;
  pc::WavFile wav(temp.file("speech.wav"), 22050);
  EXPECT_TRUE(readWav(temp.file("speech.wav")).valid);
  ASSERT_TRUE(wav.write(kFirst.data(), kFirst.size()));
  ASSERT_TRUE(wav.finishUtterance());
  EXPECT_EQ(readWav(temp.file("speech.wav")).samples, kFirst);
  ASSERT_TRUE(wav.write(kSecond.data(), kSecond.size()));
  ASSERT_TRUE(wav.finishUtterance());
  speaker_testing::Wav read = readWav(temp.file("speech.wav"));
  EXPECT_TRUE(read.valid);
  EXPECT_EQ(read.sampleRate, 22050);
  EXPECT_EQ(read.samples, (std::vector<std::int16_t>{1, -2, 3, 32767, -32768, 7, 8}));
}

TEST(WavFile, AnEngineStartedAgainContinuesTheFile) {
  TempFolder temp;
  {
    pc::WavFile wav(temp.file("speech.wav"), 22050);
    wav.write(kFirst.data(), kFirst.size());
    wav.finishUtterance();
  }
  pc::WavFile again(temp.file("speech.wav"), 22050);
  again.write(kSecond.data(), kSecond.size());
  again.finishUtterance();
  EXPECT_EQ(readWav(temp.file("speech.wav")).samples.size(), kFirst.size() + kSecond.size());
  EXPECT_TRUE(readWav(temp.file("speech.wav")).valid);
}

TEST(WavFile, SamplesAfterAStaleHeaderAreKept) {
  TempFolder temp;
  {
    pc::WavFile wav(temp.file("speech.wav"), 22050);
    wav.write(kFirst.data(), kFirst.size());  // never finished: the header still says 0
  }
  EXPECT_FALSE(readWav(temp.file("speech.wav")).valid);
  pc::WavFile again(temp.file("speech.wav"), 22050);
  speaker_testing::Wav read = readWav(temp.file("speech.wav"));
  EXPECT_TRUE(read.valid);
  EXPECT_EQ(read.samples, kFirst);
}

TEST(WavFile, RefusesAFileOfAnotherKindOrFormat) {
  TempFolder temp;
  temp.write("notes.txt", "my notes, not audio, and long enough to hold a header of 44 bytes");
  EXPECT_THROW(pc::WavFile(temp.file("notes.txt"), 22050), pc::WavFileError);
  EXPECT_EQ(temp.read("notes.txt").substr(0, 8), "my notes");
  { pc::WavFile wav(temp.file("speech.wav"), 22050); }
  EXPECT_THROW(pc::WavFile(temp.file("speech.wav"), 16000), pc::WavFileError);
}

}  // namespace
