#include "speaker/voice_values.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/files/file_error.h"

namespace {

using speaker::VoiceBytes;
using speaker::VoiceValues;

struct ConfigCase {
  const char* what;
  std::string content;
  VoiceValues expected;
};

const std::string kHead = "notepad\r\nNONE\r\nme\r\nC:\\QWK\\\r\nN\r\nS\r\n";

void PrintTo(const ConfigCase& c, std::ostream* out) {
  *out << c.what;
}

class VoiceValuesRead : public testing::TestWithParam<ConfigCase> {};

TEST_P(VoiceValuesRead, TakesItemsSevenToEleven) {
  EXPECT_EQ(speaker::readVoiceValues(GetParam().content, "zoravel.cfg"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, VoiceValuesRead,
    testing::Values(
        ConfigCase{"one item a line", kHead + "1\r\n0\r\n5\r\n6\r\n7\r\n", {1, 0, 5, 6, 7}},
        ConfigCase{"line feeds only, no final line end",
                   "ed\nNONE\nme\nC:\\\nN\nS\n1\n1\n9\n0\n3",
                   {1, 1, 9, 0, 3}},
        ConfigCase{"a comma in the editor command",
                   "ed /a,b,c\r\nNONE\r\nme\r\nC:\\\r\nN\r\nS\r\n1\r\n0\r\n5\r\n6\r\n7\r\n",
                   {1, 0, 5, 6, 7}},
        ConfigCase{"a quoted text item holding a comma",
                   "ed\r\n\"a,b\"\r\nme\r\nC:\\\r\nN\r\nS\r\n1\r\n0\r\n5\r\n6\r\n7\r\n",
                   {1, 0, 5, 6, 7}},
        ConfigCase{"an unquoted comma splits an item and shifts the rest",
                   "ed\r\na,b\r\nme\r\nC:\\\r\nN\r\nS\r\n1\r\n0\r\n5\r\n6\r\n7\r\n",
                   {0, 1, 0, 5, 6}},
        ConfigCase{"fractions, signs and exponents",
                   kHead + "1\r\n0.5\r\n-2.5\r\n+3.5\r\n1E1\r\n",
                   {1, 0.5, -2.5, 3.5, 10}},
        ConfigCase{"a blank ends a number and starts the next item",
                   kHead + "1 0\r\n5\r\n6 7\r\n",
                   {1, 0, 5, 6, 7}},
        ConfigCase{"blanks around numbers and comma separators",
                   kHead + "  1 ,0,5 \r\n6\r\n7\r\n",
                   {1, 0, 5, 6, 7}},
        ConfigCase{"text that is no number reads as 0",
                   kHead + "x\r\n0\r\n5x\r\n6\r\n7\r\n",
                   {0, 0, 5, 6, 7}}),
    [](const testing::TestParamInfo<ConfigCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST(VoiceValuesRead, AFileEndingBeforeItemElevenIsInputPastEnd) {
  for (const std::string& content :
       {kHead + "1\r\n0\r\n5\r\n6\r\n", std::string("ed\r\nNONE\r\n"), std::string()}) {
    try {
      speaker::readVoiceValues(content, "zoravel.cfg");
      ADD_FAILURE() << "no error for " << content;
    } catch (const pc::FileError& error) {
      EXPECT_EQ(error.name(), pc::kInputPastEnd);
      EXPECT_EQ(error.path(), "zoravel.cfg");
    }
  }
}

TEST(VoiceByte, RoundsHalvesToEvenAndKeepsTheLowEightBits) {
  struct Case {
    double value;
    int byte;
  };
  for (Case c : {Case{2.5, 2},
                 {3.5, 4},
                 {2.4, 2},
                 {2.6, 3},
                 {-0.5, 0},
                 {9, 9},
                 {255, 255},
                 {256, 0},
                 {257.5, 2},
                 {-1, 255},
                 {-256.6, 255},
                 {0x1p52 + 1, 1},
                 {-0x1p52 - 1, 255},
                 {0x1p53 + 2, 2},
                 {-0x1p60 - 256 * 3 - 0x1p8, 0},
                 {1e300, 0}})
    EXPECT_EQ(speaker::voiceByte(c.value), c.byte) << c.value;
}

TEST(VoiceByte, PutsTheValuesInTheDriversOrder) {
  EXPECT_EQ(speaker::voiceBytes({1, 0, 9.5, 3.5, 2.5}), (VoiceBytes{1, 0, 10, 4, 2}));
}

}  // namespace
