// Soft line breaks of flowed text joined; the breaks that stay.
#include "qwk/flowed_text.h"

#include <gtest/gtest.h>

namespace {

TEST(FlowedText, SoftBreaksJoinAndHardOnesStay) {
  struct Case {
    const char* what;
    const char* text;
    const char* joined;
  };
  const Case cases[] = {
      {"a paragraph", "One line \r\nand the next \r\nend.\r\n", "One line and the next end.\r\n"},
      {"a hard break", "One line\r\nthe next\r\n", "One line\r\nthe next\r\n"},
      {"a blank line ends the paragraph", "Soft \r\n\r\nNext\r\n", "Soft \r\n\r\nNext\r\n"},
      {"a line of blanks", "Soft \r\n \r\nNext\r\n", "Soft \r\n \r\nNext\r\n"},
      {"signature separator", "Text \r\n-- \r\nName\r\n", "Text \r\n-- \r\nName\r\n"},
      {"tear line", "Bye \r\n--- \r\n * Origin\r\n", "Bye \r\n--- \r\n * Origin\r\n"},
      {"quoted lines", " JD> quoted \r\n JD> more\r\n", " JD> quoted \r\n JD> more\r\n"},
      {"text before a quote", "Mine \r\n> theirs\r\n", "Mine \r\n> theirs\r\n"},
      {"a last line ending in a blank", "Last \r\n", "Last \r\n"},
      {"LF line ends", "a \nb\n", "a b\r\n"},
      {"no text", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(qwk::joinFlowedLines(c.text), c.joined) << c.what;
}

}  // namespace
