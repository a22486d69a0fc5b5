// A long reading pass draws only some steps of its search screen; it must end showing
// what drawing every message would have left.
#include <gtest/gtest.h>

#include <string>

#include "reader/zoravel/reading/reading_pass.h"
#include "reader/zoravel/reading/search_screen.h"
#include "reading_fixture.h"

namespace {

// 75 messages (the last step skipped by the drawing), in conferences that change.
std::string packet() {
  std::string text = "conference 1 One\nconference 2 Two\nconference 3 Three\n";
  for (int i = 0; i < 75; ++i)
    text += "message\nconference: " + std::to_string(1 + i / 30) + "\ntext: line\n";
  return text;
}

TEST(LongReadingPass, EndsOnTheScreenEveryStepWouldLeave) {
  reading_test::Reading t(packet());
  ASSERT_EQ(reader::readingPass(t.r), reader::Next::kMessageScreen);
  ASSERT_EQ(t.r.state.pass.foundCount, 75);

  pc::Screen expected;
  expected.setColor(0, 7);
  expected.setWindow(12, 17);
  expected.clear();
  reader::SearchAnimation animation(expected, false);
  const char* names[] = {"One", "Two", "Three"};
  for (int i = 0; i < 75; ++i) {
    animation.step(i);
    reader::showSearchedConference(expected, 1 + i / 30, names[i / 30], false);
  }
  const pc::Screen& shown = t.screen();
  for (int row = 12; row <= 17; ++row)
    for (int col = 1; col <= 80; ++col) {
      SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
      EXPECT_EQ(shown.charAt(row, col), expected.charAt(row, col));
      EXPECT_EQ(shown.attrAt(row, col), expected.attrAt(row, col));
    }
}

}  // namespace
