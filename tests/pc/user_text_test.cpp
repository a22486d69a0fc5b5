#include "pc/text/user_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pc::Charset;

TEST(UserText, TheLocaleNamesTheCharacterSet) {
  struct Case {
    const char *all, *ctype, *lang;
    Charset expected;
  } cases[] = {
      {"", "", "en_US.UTF-8", Charset::kUtf8},
      {"", "", "C.utf8", Charset::kUtf8},
      {"C", "", "en_US.UTF-8", Charset::kAscii},      // LC_ALL wins
      {"", "de_DE.UTF-8@euro", "C", Charset::kUtf8},  // then LC_CTYPE
      {"", "", "de_DE.ISO-8859-15@euro", Charset::kLatin1},
      {"", "", "fr_FR", Charset::kLatin1},
      {"", "", "POSIX", Charset::kAscii},
      {"", "", "", Charset::kAscii},
      {"", "", "ja_JP.eucJP", Charset::kAscii},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::charsetOfLocale(c.all, c.ctype, c.lang), c.expected)
        << c.all << "|" << c.ctype << "|" << c.lang;
}

TEST(UserText, EveryCp437ByteComesBackFromEachCharacterSet) {
  std::string all;  // but the line separator, which a text file holds as line ends
  for (int b = 0; b < 256; ++b)
    if (b != 0xE3) all += static_cast<char>(b);
  EXPECT_EQ(pc::userToCp437(pc::cp437ToUser(all, Charset::kUtf8), Charset::kUtf8), all);
  std::string utf8 = pc::cp437ToUser("\x82\xA4\xDB\xFF", Charset::kUtf8);
  EXPECT_EQ(utf8, "\xC3\xA9\xC3\xB1\xE2\x96\x88\xC2\xA0");  // é ñ █ no-break space
  // Latin-1 has the letters; box pieces become ASCII stand-ins.
  EXPECT_EQ(pc::cp437ToUser("\x82\xA4\xDB", Charset::kLatin1), "\xE9\xF1#");
  EXPECT_EQ(pc::userToCp437("\xE9\xF1\xE3", Charset::kLatin1),
            "\x82\xA4"
            "a");
  EXPECT_EQ(pc::cp437ToUser("\x82\xC9", Charset::kAscii), "e+");
  EXPECT_EQ(pc::userToCp437("caf\xC3\xA9", Charset::kAscii), "caf??");
}

TEST(UserText, CharactersOutsideCp437BecomeLookAlikes) {
  struct Case {
    const char* utf8;
    std::string cp437;
  } cases[] = {
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\x81\xE1"
       "e"},  // ü ß are CP437
      {"\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x98one\xE2\x80\x99", "\"quoted\" 'one'"},
      {"a\xE2\x80\x94"
       "b\xE2\x80\x93"
       "c",
       "a-b-c"},  // dashes
      {"wait\xE2\x80\xA6", "wait..."},
      {"S\xC3\xA3o Jo\xC3\xA3o \xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "Sao Joao L\xA2"
       "dz"},
      {"\xE3\x81\x93\xE3\x82\x93\xE4\xB8\x96", "???"},  // one ? a character
      {"\xF0\x9F\x98\x80!", "?!"},                      // beyond the BMP
      {"\xCF\x80 r\xC2\xB2", "pi r\xFD"},               // π is never 0xE3
      {"e\xCC\x81", "\x82"},                            // a combining accent composes
      {"q\xCC\x81", "q"},                               // or, with no composed form, goes
      {"\xC3", "?"},
      {"\xE2\x82", "??"},                 // a cut sequence: each byte
      {"\xC0\xAF\xED\xA0\x80", "?????"},  // over-long, surrogate
      {"\xFF"
       "x",
       "?x"},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::userToCp437(c.utf8, Charset::kUtf8), c.cp437) << c.utf8;
}

TEST(UserText, NoCharacterBecomesTheLineSeparator) {
  for (char32_t cp = 0x80; cp < 0x10000; ++cp)
    ASSERT_EQ(pc::cp437Of(cp).find('\xE3'), std::string::npos)
        << std::hex << static_cast<unsigned>(cp);
}

}  // namespace

namespace {

// A work file kept in UTF-8 goes to the user's programs in their character set and comes
// back in UTF-8; a UTF-8 user's text passes byte for byte, broken sequences as "?".
TEST(UserText, Utf8WorkFilesAtTheBorder) {
  const std::string text = "Caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80\r\n";
  EXPECT_EQ(pc::utf8ToUser(text, pc::Charset::kUtf8), text);
  EXPECT_EQ(pc::userToUtf8(text, pc::Charset::kUtf8), text);
  EXPECT_EQ(pc::userToUtf8("a\xFF"
                           "b\xC3",
                           pc::Charset::kUtf8),
            "a?b?");
  EXPECT_EQ(pc::utf8ToUser("Caf\xC3\xA9 \xE6\x97\xA5", pc::Charset::kLatin1), "Caf\xE9 ?");
  EXPECT_EQ(pc::userToUtf8("Caf\xE9", pc::Charset::kLatin1), "Caf\xC3\xA9");
  EXPECT_EQ(pc::utf8ToUser("Caf\xC3\xA9", pc::Charset::kAscii), "Cafe");
  EXPECT_EQ(pc::userToUtf8("Caf\xE9", pc::Charset::kAscii), "Caf?");
}

}  // namespace
