#include "pc/terminal/text_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;

std::string word(std::size_t n, char c) {
  return std::string(n, c);
}

TEST(TextRows, WrapsAtTheLastBlankThatFits) {
  const std::string a79 = word(79, 'a'), a80 = word(80, 'a');
  struct Case {
    const char* what;
    std::string line;
    Rows rows;
  } cases[] = {
      {"an empty line is one empty row", "", {""}},
      {"a line of 80 stays whole", a80, {a80}},
      {"trailing blanks do not wrap", a80 + "   ", {a80}},
      {"the blank right after column 80 breaks", a80 + " next", {a80, "next"}},
      {"a word that would cross column 80 moves down", a79 + " bc", {a79, "bc"}},
      {"blanks at the break are not shown",
       "x" + word(70, ' ') + word(20, 'y'),
       {"x", word(20, 'y')}},
      {"a word longer than the row is cut",
       word(170, 'w'),
       {word(80, 'w'), word(80, 'w'), word(10, 'w')}},
      {"leading blanks stay and are no place to break",
       "   " + word(90, 'q'),
       {"   " + word(77, 'q'), word(13, 'q')}},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::wrapRows(c.line), c.rows) << c.what;
  EXPECT_EQ(pc::wrapRows("one two three", 8), (Rows{"one two", "three"}));
}

TEST(TextRows, TabsGoToTheNextEighthColumn) {
  EXPECT_EQ(pc::expandTabs("a\tb"), "a       b");
  EXPECT_EQ(pc::expandTabs("\t\tx"), word(16, ' ') + "x");
  EXPECT_EQ(pc::expandTabs("1234567\tx"), "1234567 x");
  EXPECT_EQ(pc::expandTabs("12345678\tx"), "12345678        x");
  // Tabs are expanded before the line is wrapped.
  EXPECT_EQ(pc::screenRows(word(10, '\t') + "end"), (Rows{"", "end"}));
}

// A UTF-8 line by columns: CP437 bytes where the code page has the character, else the
// character with a look-alike; a wide one takes two columns and stays whole on its row.
TEST(Utf8ScreenRows, ColumnsAndRows) {
  auto row = [](const std::vector<pc::ScreenCharacter>& cells) {
    std::string bytes;
    for (const pc::ScreenCharacter& c : cells) bytes += static_cast<char>(c.byte);
    return bytes;
  };
  std::vector<std::vector<pc::ScreenCharacter>> rows = pc::utf8ScreenRows(
      "Espa\xC3\xB1"
      "a S\xC3\xA3o \xE2\x80\x9Cx\xE2\x80\x9D\t\xE6\x97\xA5!");
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(row(rows[0]),
            "Espa\xA4"
            "a Sao \"x\"  ?"
            "?!");
  EXPECT_EQ(rows[0][4].unicode, 0u) << "n with tilde is CP437's own";
  EXPECT_EQ(rows[0][8].unicode, U'\u00E3');
  EXPECT_EQ(rows[0][11].unicode, U'\u201C');
  EXPECT_EQ(rows[0][14].unicode, 0u) << "the tab's blanks";
  EXPECT_EQ(rows[0][16].unicode, U'\u65E5');
  EXPECT_TRUE(rows[0][16].wide);
  EXPECT_EQ(rows[0][17].unicode, pc::kWideRest);

  rows = pc::utf8ScreenRows("abc \xE6\x97\xA5\xE6\x97\xA5", 5);  // the second one does not fit
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(row(rows[0]), "abc");
  EXPECT_EQ(row(rows[1]),
            "?"
            "???");
  rows = pc::utf8ScreenRows("ab\xE6\x97\xA5\xE6\x97\xA5", 5);  // a word cut before a wide one
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(row(rows[0]), "ab??");
  EXPECT_EQ(row(rows[1]), "??");
  EXPECT_EQ(pc::utf8ScreenRows("").size(), 1u);
}

}  // namespace
