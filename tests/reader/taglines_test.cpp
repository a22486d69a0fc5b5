// Taglines: the draw among the five fixed ones, and the tagline of a message being answered.
#include "reader/replymod/taglines.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(Taglines, TheFirstComesUpTwiceAsOftenAsEachOther) {
  std::map<std::string, int> seen;
  const int draws = 6000;
  for (std::uint32_t seed = 0; seed < draws; ++seed)
    ++seen[reader::fixedTagline(reader::drawTagline(seed))];
  ASSERT_EQ(seen.size(), 5u);
  for (const auto& [tagline, count] : seen) {
    double share = static_cast<double>(count) / draws;
    double expected = tagline == reader::fixedTagline(0) ? 1.0 / 3 : 1.0 / 6;
    EXPECT_NEAR(share, expected, 0.03) << tagline;
  }
  EXPECT_EQ(reader::fixedTagline(1), reader::fixedTagline(0));
}

TEST(Taglines, FixedTaglinesFitTheField) {
  for (int draw = 0; draw <= 5; ++draw)
    EXPECT_LE(reader::fixedTagline(draw).size(), static_cast<std::size_t>(reader::kTaglineWidth));
  EXPECT_EQ(reader::fixedTagline(5), "No Sound Card? No Problem! ZORAVEL WORKS SILENTLY TOO!");
}

TEST(Taglines, TheAnsweredMessagesTagline) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::optional<std::string> tagline;
  } cases[] = {
      {"this reader's tag line",
       {"Hello", "---", " \xFE ZORAVEL 4.0 \xFE Mine is better   "},
       "Mine is better"},
      {"another reader's tagline line",
       {"Hello", "", "... Out of cheese error", "---"},
       "Out of cheese error"},
      {"the tag line wins over a quoted tagline",
       {"> ... quoted", "... earlier", "---", " \xFE ZORAVEL 4.0 \xFE Own"},
       "Own"},
      {"none", {"Hello", "...", "... ", "---"}, std::nullopt},
      {"cut to what the tag line carries", {"... " + std::string(80, 'x')}, std::string(63, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(reader::taglineOfMessage(c.lines), c.tagline) << c.what;
}

}  // namespace
