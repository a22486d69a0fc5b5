#include "speaker/talk_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& content) {
  speaker::TalkLines lines(content);
  std::vector<std::string> out;
  while (!lines.atEnd()) out.push_back(lines.next());
  return out;
}

using Lines = std::vector<std::string>;

TEST(TalkLines, SplitsByTheLineRules) {
  struct Case {
    const char* what;
    std::string content;
    Lines expected;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF ends lines", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone ends a line", "one\rtwo\r", {"one", "two"}},
      {"last line without end", "one\r\ntwo", {"one", "two"}},
      {"commas, quotes and blanks stay", "  a, \"b\" , c  \r\n", {"  a, \"b\" , c  "}},
      {"empty lines are utterances", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"lone line feeds are text", "a\nb\nc\n", {"a\nb\nc\n"}},
      {"a CR after a lone LF is text", "a\n\rb\r\nc", {"a\n\rb", "c"}},
      {"zero bytes are dropped", std::string("a\0b\r\n\0", 7), {"ab", ""}},
      {"0x1A ends the file", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"0x1A first: nothing",
       "\x1A"
       "one\r\n",
       {}},
      {"CR CR LF is one empty line", "a\r\r\n", {"a", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(linesOf(c.content), c.expected) << c.what;
}

}  // namespace
