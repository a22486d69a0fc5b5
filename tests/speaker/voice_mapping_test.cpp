#include "speaker/voice_mapping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "speaker/voice_files.h"
#include "support/headless.h"

namespace {

using testing_support::TempFolder;

TEST(VoiceMapping, EachValueRisesStepByStepBetweenItsEnds) {
  EXPECT_EQ(speaker::wordsPerMinuteFor(0), 80);
  EXPECT_EQ(speaker::wordsPerMinuteFor(9), 450);
  EXPECT_EQ(speaker::amplitudeFor(0), 20);
  EXPECT_EQ(speaker::amplitudeFor(9), 80);  // the bass voice clips above about 90
  EXPECT_EQ(speaker::basePitchFor(0), 0);
  EXPECT_EQ(speaker::basePitchFor(9), 99);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_GT(speaker::wordsPerMinuteFor(k), speaker::wordsPerMinuteFor(k - 1)) << k;
    EXPECT_GT(speaker::amplitudeFor(k), speaker::amplitudeFor(k - 1)) << k;
    EXPECT_GT(speaker::basePitchFor(k), speaker::basePitchFor(k - 1)) << k;
  }
}

TEST(VoiceMapping, ValuesAboveNineCountAsNineAndToneChoosesTheVoiceFile) {
  speaker::VoiceFiles files{"/v/bass", "/v/treble"};
  pc::SpeechSettings loudest = speaker::speechSettings({1, 0, 200, 200, 200}, files);
  EXPECT_EQ(loudest, speaker::speechSettings({1, 0, 9, 9, 9}, files));
  EXPECT_EQ(loudest.voiceFile, "/v/bass");
  EXPECT_EQ(speaker::speechSettings({1, 1, 5, 5, 5}, files).voiceFile, "/v/treble");
  EXPECT_EQ(speaker::speechSettings({1, 7, 5, 5, 5}, files).voiceFile, "/v/treble");
}

TEST(VoiceFiles, OnlyShortPathsInSmallLettersLoad) {
  EXPECT_TRUE(speaker::isLoadableVoicePath("/usr/share/zoravel/voices/bass"));
  EXPECT_TRUE(speaker::isLoadableVoicePath(std::string(59, 'a')));
  EXPECT_FALSE(speaker::isLoadableVoicePath(std::string(60, 'a')));
  EXPECT_FALSE(speaker::isLoadableVoicePath("/home/Ann/voices/bass"));
}

TEST(VoiceFiles, FilesOnALongPathAreCopiedIntoTheShortFolder) {
  TempFolder temp;
  std::string longFolder = temp.file("Voices-" + std::string(60, 'x'));
  temp.write(longFolder + "/bass", "bass voice");
  temp.write(longFolder + "/treble", "treble voice");
  std::string shortFolder = "/tmp/zoravel-voice-test-" + std::to_string(std::random_device{}());
  std::filesystem::create_directories(shortFolder);
  std::optional<std::string> found = speaker::findVoiceFolder({temp.file("none"), longFolder});
  ASSERT_TRUE(found);
  speaker::VoiceFiles files = speaker::loadableVoiceFiles(*found, shortFolder);
  EXPECT_EQ(files.bass, shortFolder + "/bass");
  EXPECT_EQ(files.treble, shortFolder + "/treble");
  EXPECT_EQ(temp.read(files.treble), "treble voice");
  EXPECT_EQ(temp.names(shortFolder), (std::vector<std::string>{"bass", "treble"}));
  std::filesystem::remove_all(shortFolder);
}

TEST(VoiceFiles, ShortPathsAreUsedWhereTheyAre) {
  std::string folder = ZORAVEL_SPEAKER_BINARY_DIR "/voices";
  if (!speaker::isLoadableVoicePath(folder + "/treble")) GTEST_SKIP() << "built on a long path";
  speaker::VoiceFiles files = speaker::loadableVoiceFiles(folder, "/nowhere");
  EXPECT_EQ(files.bass, folder + "/bass");
}

}  // namespace
