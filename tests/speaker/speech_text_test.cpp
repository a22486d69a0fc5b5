#include <gtest/gtest.h>

#include "speaker/speech_text.h"

namespace {

TEST(SpeechText, TheEngineReadsTheTalkFileAsUtf8) {
  struct Case {
    const char* cp437;
    const char* utf8;
  } const cases[] = {
      {"Espa\xA4"
       "a",
       "España"},
      {"\x82l\x8Ave \x94 \x81"
       "ber Stra\xE1"
       "e",
       "élève ö über Straße"},
      {"plain\r\n", "plain\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(speaker::speechText(c.cp437), c.utf8);
}

}  // namespace
