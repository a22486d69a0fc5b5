#include "qwk/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qwk/header.h"

namespace {

using Lines = std::vector<std::string>;

std::string padded(const std::string& text) {
  return qwk::fitField(text, 128);
}

TEST(MessageText, BlocksBecomeLines) {
  const std::string full(128, 'F');
  const std::string a100(100, 'A');
  struct Case {
    const char* what;
    std::vector<std::string> blocks;
    std::string text;
    Lines lines;
  } cases[] = {
      {"lines end at the separator",
       {padded("Hello\xE3World\xE3")},
       "Hello\r\nWorld\r\n",
       {"Hello", "World"}},
      {"a line runs on across blocks",
       {a100 + "\xE3" + std::string(27, 'B'), padded("CCC\xE3")},
       a100 + "\r\n" + std::string(27, 'B') + "CCC\r\n",
       {a100, std::string(27, 'B') + "CCC"}},
      {"a zero byte is a blank", {padded(std::string("a\0b\xE3", 4))}, "a b\r\n", {"a b"}},
      {"a blank block in the middle is dropped",
       {full, std::string(128, ' '), padded("end\xE3")},
       full + "end\r\n",
       {full + "end"}},
      {"a block of zero bytes is blank too",
       {full, std::string(128, '\0'), padded("end\xE3")},
       full + "end\r\n",
       {full + "end"}},
      {"a last block without a separator keeps all its text",
       {padded("abcdef")},
       "abcdef\r\n",
       {"abcdef"}},
      {"a last line feed ends the message like a separator",
       {padded("abc\ndef\n")},
       "abc\ndef\r\n",
       {"abc", "def"}},
      {"empty lines are kept",
       {padded("a\xE3\xE3\xE3"
               "b\xE3")},
       "a\r\n\r\n\r\nb\r\n",
       {"a", "", "", "b"}},
      {"a final empty line is kept", {padded("a\xE3\xE3")}, "a\r\n\r\n", {"a", ""}},
      {"a last block of one character", {padded("x")}, "x\r\n", {"x"}},
      {"a trailing blank block leaves the block before it last",
       {std::string(127, 'x') + "\xE3", std::string(128, ' ')},
       std::string(127, 'x') + "\r\n",
       {std::string(127, 'x')}},
      {"no text blocks", {}, "", {}},
      {"only blank blocks", {std::string(128, ' '), std::string(128, '\0')}, "", {}},
      {"other bytes stay as they are",
       {padded("\xE2\xE4\x1B[1m\xE3")},
       "\xE2\xE4\x1B[1m\r\n",
       {"\xE2\xE4\x1B[1m"}},
      {"a line feed in the text breaks the line when read back",
       {padded("a\nb\xE3")},
       "a\nb\r\n",
       {"a", "b"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qwk::messageText(c.blocks), c.text) << c.what;
    EXPECT_EQ(qwk::messageLines(c.blocks), c.lines) << c.what;

    // Block by block gives the same bytes, holding back no more than one block.
    qwk::MessageText text;
    std::string streamed;
    for (const auto& block : c.blocks) streamed += text.add(block);
    streamed += text.finish();
    EXPECT_EQ(streamed, c.text) << c.what;

    // All blocks at once, as they lie one after another in the file.
    std::string together;
    for (const auto& block : c.blocks) together += block;
    qwk::MessageText run;
    pc::TextBuffer out;
    run.addBlocksTo(out, together, 128);
    run.finishTo(out);
    EXPECT_EQ(out.view(), c.text) << c.what;
  }
}

TEST(MessageText, ConvertBlock) {
  EXPECT_EQ(qwk::convertBlock(std::string("a\xE3\0b", 4)), "a\r\n b");
  EXPECT_EQ(qwk::convertBlock(""), "");
  EXPECT_EQ(qwk::convertBlock(std::string("\xE3\xE3\0\0x\0\xE3", 7)), "\r\n\r\n  x \r\n");

  // Separators and zero bytes at every place of blocks longer and shorter than the
  // pieces the conversion looks at together, alone, in pairs and in runs.
  auto expected = [](const std::string& block) {
    std::string out;
    for (char c : block) out += c == '\xE3' ? std::string("\r\n") : std::string(1, c ? c : ' ');
    return out;
  };
  for (std::size_t length : {1, 15, 16, 17, 31, 33, 63, 64, 65, 100, 127, 128, 129, 200, 1100}) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string block(length, 'x');
      for (std::size_t i = 0; i < length; ++i) block[i] = static_cast<char>('a' + i % 26);
      block[at] = '\xE3';
      EXPECT_EQ(qwk::convertBlock(block), expected(block)) << length << " " << at;
      block[(at * 7 + 3) % length] = '\0';
      block[(at * 13 + 5) % length] = '\xE3';
      EXPECT_EQ(qwk::convertBlock(block), expected(block)) << length << " " << at;
      for (std::size_t i = at; i < length; i += 3) block[i] = '\xE3';
      EXPECT_EQ(qwk::convertBlock(block), expected(block)) << length << " " << at;
    }
  }
}

}  // namespace
