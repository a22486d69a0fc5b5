#include <gtest/gtest.h>

#include "pc/text/cp437.h"
#include "pc/text/cp437_ascii.h"

namespace {

TEST(Cp437Ascii, EveryCodeHasAPrintableAsciiStandIn) {
  for (int code = 0; code < 256; ++code) {
    char c = pc::kCp437ToAscii[code];
    EXPECT_TRUE(c >= 32 && c <= 126) << "code " << code;
    if (code >= 32 && code < 127) {
      EXPECT_EQ(c, code) << "ASCII stands for itself";
    }
  }
}

TEST(Cp437Ascii, GlyphsBecomeTheirLookAlikes) {
  struct Case {
    const char* glyph;
    char expected;
  };
  const Case cases[] = {
      {"╔", '+'}, {"╗", '+'}, {"╚", '+'}, {"╝", '+'}, {"╠", '+'}, {"╣", '+'}, {"┌", '+'},
      {"┐", '+'}, {"└", '+'}, {"┘", '+'}, {"┼", '+'}, {"═", '='}, {"─", '-'}, {"║", '|'},
      {"│", '|'}, {"█", '#'}, {"▄", '#'}, {"▀", '#'}, {"░", '#'}, {"▓", '#'}, {"■", '*'},
      {"é", 'e'}, {"Ä", 'A'}, {"ñ", 'n'}, {"ß", 'B'}, {"∞", '8'}, {"≡", '='}, {"∙", '.'},
      {"½", '%'}, {"←", '<'}, {"→", '>'}, {"↑", '^'}, {"↓", 'v'}, {"⌂", '^'},
  };
  for (const Case& c : cases) {
    // The glyph's CP437 code, found through the Unicode table.
    int code = -1;
    for (int i = 1; i < 255; ++i)
      if (pc::cp437ToUtf8(std::string(1, static_cast<char>(i))) == c.glyph) code = i;
    ASSERT_GE(code, 0) << c.glyph;
    EXPECT_EQ(pc::kCp437ToAscii[code], c.expected) << c.glyph;
  }
  EXPECT_EQ(pc::kCp437ToAscii[0], ' ');
  EXPECT_EQ(pc::kCp437ToAscii[255], ' ');
}

}  // namespace
