// Capitals of CP437 text for names and subjects: the code page's own capital where it has
// one, the letter kept where it has none.
#include <gtest/gtest.h>

#include <string>

#include "pc/text/case_fold.h"
#include "pc/text/cp437.h"

namespace {

using pc::operator""_cp;

TEST(LetterCase, CapitalsWhereTheCodePageHasThem) {
  struct Case {
    std::string_view text, upper;
  } cases[] = {
      {"Zoë Ångström-Ñúñez"_cp, "ZOë ÅNGSTRÖM-ÑúÑEZ"_cp},
      {"café ñandú"_cp, "CAFÉ ÑANDú"_cp},
      {"çüéäåæöñ"_cp, "ÇÜÉÄÅÆÖÑ"_cp},
      {"ÇÜÉÄÅÆÖÑ already"_cp, "ÇÜÉÄÅÆÖÑ ALREADY"_cp},
      {"áíóúàèìòùâêîôûëïÿ"_cp, "áíóúàèìòùâêîôûëïÿ"_cp},  // no capital in CP437
      {"ß α Σσ ░▒ ½"_cp, "ß α Σσ ░▒ ½"_cp},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::upperCp437(c.text), c.upper) << pc::cp437ToUtf8(c.text);
  // Every byte goes back to its small letter, so capitals compare as the text did.
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    EXPECT_EQ(pc::foldCaseCp437(pc::upperCp437(c)), pc::foldCaseCp437(c)) << b;
  }
}

}  // namespace
