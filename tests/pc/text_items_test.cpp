#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/files/file_error.h"
#include "pc/files/text_reader.h"
#include "pc/machine.h"
#include "pc/text/numbers.h"
#include "support/headless.h"

namespace {

std::vector<std::string> items(const std::string& text, int count) {
  pc::TextReader r(text, "t");
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(r.readItem());
  return out;
}

struct ItemCase {
  const char* text;
  std::vector<std::string> expected;
};

TEST(TextReaderItems, SeparatorsBlanksAndQuotes) {
  const ItemCase cases[] = {
      {"a,b\r\nc\r\n", {"a", "b", "c"}},
      {"   lead,  x  \r\n", {"lead", "x  "}},              // leading blanks only are skipped
      {"\"q,uoted\" tail,next\r\n", {"q,uoted", "next"}},  // text after the mark is no item
      {"\"open to end", {"open to end"}},
      {"\r\n\r\nz", {"", "", "z"}},  // an empty line is an empty item
      {"lf\nonly\n", {"lf", "only"}},
      {"1,\r\n2", {"1", "", "2"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(items(c.text, static_cast<int>(c.expected.size())), c.expected) << c.text;
}

TEST(TextReaderNumbers, ABlankEndsANumberAndTheRestIsItsValueAsThePcReadsIt) {
  pc::TextReader r("1 2,  3 ,4\r\n-2.5E1\r\n1D2,x\r\n5x\r\n", "t");
  std::vector<double> read;
  for (int i = 0; i < 8; ++i) read.push_back(r.readNumber());
  EXPECT_EQ(read, (std::vector<double>{1, 2, 3, 4, -25, 100, 0, 5}));
  EXPECT_THROW(r.readNumber(), pc::FileError);
}

TEST(TextReaderLines, WholeLinesKeepCommasAndQuotesThenItemsFollow) {
  pc::TextReader r("ed \"a\",b\r\nNONE\r\n", "cfg");
  EXPECT_EQ(r.readLine(), "ed \"a\",b");
  EXPECT_EQ(r.readItem(), "NONE");
  EXPECT_TRUE(r.atEnd());
}

TEST(TextReaderErrors, PastTheEndAndMissingFileHaveThePcNames) {
  pc::TextReader r("only\r\n", "cfg");
  r.readLine();
  try {
    r.readItem();
    FAIL() << "no error past the end";
  } catch (const pc::FileError& e) {
    EXPECT_EQ(e.name(), pc::kInputPastEnd);
    EXPECT_EQ(e.path(), "cfg");
  }
  testing_support::TempFolder temp;
  try {
    pc::TextReader missing("nothing.here");
    FAIL() << "a missing file opened";
  } catch (const pc::FileError& e) {
    EXPECT_EQ(e.name(), pc::kFileNotFound);
  }
  temp.write("CONTROL.DAT", "x\r\n");
  EXPECT_EQ(pc::TextReader("control.dat").readLine(), "x");  // any case finds the file
}

TEST(NumberText, SignPositionDigitsAndTrailingBlank) {
  EXPECT_EQ(pc::numberText(5), " 5 ");
  EXPECT_EQ(pc::numberText(-5), "-5 ");
  EXPECT_EQ(pc::numberText(0), " 0 ");
  EXPECT_EQ(pc::fieldNumber(1234), " 1234");
  EXPECT_EQ(pc::fieldNumber(-9223372036854775807LL - 1), "-9223372036854775808");
}

TEST(NumericValue, ReadsTheNumberAtTheStart) {
  const std::pair<const char*, long long> cases[] = {
      {"12", 12},     {"  7 ", 7},
      {"-3", -3},     {"+4", 4},
      {"12abc", 12},  {"abc", 0},
      {"", 0},        {"  ", 0},
      {"WELCOME", 0}, {"99999999999999999999999", 9223372036854775807LL},
      {"1,5", 1},     {"0", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(pc::numericValue(text), value) << text;
}

TEST(LineInput, ShowsThePromptEchoesAndTrims) {
  testing_support::HeadlessMachine hm;
  hm.keys.type("  ab");
  hm.keys.key("\b");
  hm.keys.type("c  \r");
  hm.screen().locate(16, 30);
  EXPECT_EQ(hm.machine().lineInput(), "ac");
  EXPECT_TRUE(testing_support::TextAt(hm.screen(), 16, 30, "?   ac  "));
}

TEST(MachinePause, EndsEarlyOnAKeyAndLeavesItWaiting) {
  testing_support::HeadlessMachine hm;
  hm.keys.wait(2);
  hm.keys.type("x");
  double before = hm.clock.elapsed();
  EXPECT_TRUE(hm.machine().pause(5));
  EXPECT_NEAR(hm.clock.elapsed() - before, 2, 0.3);
  EXPECT_EQ(hm.machine().inkey(), "x");
  before = hm.clock.elapsed();
  EXPECT_FALSE(hm.machine().pause(3));  // no key: the whole pause passes, virtually
  EXPECT_NEAR(hm.clock.elapsed() - before, 3, 0.3);
}

}  // namespace
