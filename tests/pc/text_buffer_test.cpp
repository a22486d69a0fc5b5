#include "pc/text/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextBuffer, GrowsKeepingWhatItHolds) {
  pc::TextBuffer out(4);
  out += "abc";
  out += 'd';
  out.append(3, ' ');
  out.append(40, '-');
  std::string expected = "abcd   " + std::string(40, '-');
  EXPECT_EQ(out.view(), expected);

  // Room written in place and ended where the writing stopped, past the old capacity.
  char* at = out.room(5000);
  for (int i = 0; i < 5000; ++i) *at++ = static_cast<char>('a' + i % 26);
  out.end(at);
  ASSERT_EQ(out.size(), expected.size() + 5000);
  EXPECT_EQ(out.view().substr(0, expected.size()), expected);
  EXPECT_EQ(out.back(), static_cast<char>('a' + 4999 % 26));

  out.truncate(4);
  EXPECT_EQ(out.str(), "abcd");
  out.truncate(10);  // never longer than it is
  EXPECT_EQ(out.str(), "abcd");
  out.clear();
  EXPECT_TRUE(out.empty());
}

}  // namespace
