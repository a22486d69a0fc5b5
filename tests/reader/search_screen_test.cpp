#include "reader/zoravel/reading/search_screen.h"

#include <gtest/gtest.h>

#include "reading_fixture.h"

namespace {

using testing_support::TextAt;

struct Place {
  int row, col;
};
// The ring clockwise from its top left corner; "*" and "∙" take turns.
const Place kRing[] = {{12, 39}, {12, 40}, {12, 41}, {13, 42},
                       {14, 41}, {14, 40}, {14, 39}, {13, 38}};

// The ring place lit in colour 1, or -1 when none is.
int litPlace(const pc::Screen& s) {
  int lit = -1;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s.charAt(kRing[i].row, kRing[i].col), i % 2 == 0 ? '*' : 249);
    if (s.foregroundAt(kRing[i].row, kRing[i].col) == 1)
      lit = i;
    else
      EXPECT_EQ(s.foregroundAt(kRing[i].row, kRing[i].col), 11);
  }
  return lit;
}

TEST(SearchAnimation, SpinnerRingAndFoundCountOnTheGreyScreen) {
  pc::Screen s;
  s.setWindow(12, 17);
  s.setColor(0, 7);
  s.clear();
  reader::SearchAnimation animation(s, false);
  const unsigned char spinner[] = {'\\', 179, 196, '/', 196, '\\'};
  for (int step = 0; step < 10; ++step) {
    SCOPED_TRACE(step);
    animation.step(step);
    EXPECT_EQ(s.charAt(13, 40), spinner[step % 5]);
    EXPECT_EQ(litPlace(s), step % 9 == 8 ? -1 : step % 9);
  }
  EXPECT_TRUE(TextAt(s, 15, 36, "SEARCHING", 8, 7));
  EXPECT_TRUE(TextAt(s, 17, 31, " 9 ", 4, 7));
  EXPECT_TRUE(TextAt(s, 17, 34, " Messages Found", 8, 7));
}

TEST(SearchAnimation, LightTextsOnTheBlueMessageScreen) {
  pc::Screen s;
  s.setColor(15, 9);
  s.clear();
  reader::SearchAnimation animation(s, true);
  animation.step(12);
  EXPECT_TRUE(TextAt(s, 15, 36, "SEARCHING", 11, 1));
  EXPECT_TRUE(TextAt(s, 17, 30, " 12 ", 15, 1));
  EXPECT_TRUE(TextAt(s, 17, 34, " Messages Found", 11, 1));
  reader::showSearchedConference(s, 7, "Ham Radio", true);
  EXPECT_TRUE(TextAt(s, 16, 34, "7 Ham Radio", 15, 1));
}

// Long values end before the change hints: a four-digit conference keeps the "(" of
// "(C)onf", a long name the "(" of "(N)ame".
TEST(StatusBox, LongValuesStopBeforeTheHints) {
  reading_test::Reading t(
      "conference 1234 A Conference With A Long Name\nmessage\nconference: 1234\ntext: x\n");
  reader::ReaderState& st = t.r.state;
  st.selection.toFilter = true;
  st.selection.toName = std::string(40, 'x');
  st.selection.conferenceChoice = "1234";
  reader::drawStatusBox(t.r);
  const pc::Screen& s = t.screen();
  EXPECT_TRUE(TextAt(s, 19, 53, " (N)ame command to change"));
  EXPECT_TRUE(TextAt(s, 21, 53, " (C)onf command to change"));
  EXPECT_TRUE(TextAt(s, 21, 25, "1234 A Conference W", 5, 7));
}

TEST(StatusBox, FrameLabelsAndSelection) {
  reading_test::Reading t("conference 2 Hardware\nmessage\nconference: 2\ntext: x\n");
  reader::ReaderState& st = t.r.state;
  st.pass.totalMessageCount = 1234;
  st.selection.toFilter = true;
  st.selection.toName = "Jane Doe";
  st.selection.conferenceChoice = "2";
  reader::drawStatusBox(t.r);
  const pc::Screen& s = t.screen();
  EXPECT_TRUE(TextAt(s, 18, 2, "▄■■■", 1, 7));
  EXPECT_TRUE(TextAt(s, 18, 78, "■▄", 1, 7));
  EXPECT_TRUE(TextAt(s, 22, 2, "▀■", 1, 7));
  EXPECT_TRUE(TextAt(s, 22, 79, "▀", 1, 7));
  EXPECT_TRUE(TextAt(s, 20, 2, "▌", 1, 7));
  EXPECT_TRUE(TextAt(s, 20, 79, "▐", 1, 7));
  EXPECT_TRUE(TextAt(s, 19, 4, "Current ", 0, 7));
  EXPECT_TRUE(TextAt(s, 19, 12, "TO", 9, 7));
  EXPECT_TRUE(TextAt(s, 19, 14, " Name   :", 0, 7));
  EXPECT_TRUE(TextAt(s, 20, 12, "FROM", 8, 7));
  EXPECT_TRUE(TextAt(s, 21, 12, "CONF", 5, 7));
  EXPECT_TRUE(TextAt(s, 21, 16, "ERENCE:", 0, 7));
  EXPECT_TRUE(TextAt(s, 19, 54, "(", 0, 7));
  EXPECT_TRUE(TextAt(s, 19, 55, "N", 4, 7));
  EXPECT_TRUE(TextAt(s, 21, 54, "(C)onf command to change"));
  EXPECT_TRUE(TextAt(s, 19, 25, "JANE DOE", 9, 7));
  EXPECT_TRUE(TextAt(s, 20, 25, "ALL", 8, 7));
  EXPECT_TRUE(TextAt(s, 21, 25, "2 Hardware" + std::string(16, ' '), 5, 7));
  EXPECT_TRUE(TextAt(s, 23, 3, "QWK Name: ", 8, 7));
  EXPECT_TRUE(TextAt(s, 23, 13, "TEST.QWK", 1, 7));
  EXPECT_TRUE(TextAt(s, 23, 37, "QWK Date: 01-22-94"));
  EXPECT_TRUE(TextAt(s, 23, 63, "Total Msgs: 1234", 8, 7));
  EXPECT_EQ(s.windowTop(), 12);
  EXPECT_EQ(s.windowBottom(), 24);
}

}  // namespace
