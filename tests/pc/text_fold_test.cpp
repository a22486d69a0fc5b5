// Text compared as written: the fold of letter case and accents the same on both sides,
// a phrase typed in Unicode found in CP437 and in UTF-8 text, and decomposed accents
// composed before text is laid out in cells or given look-alikes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pc/terminal/text_rows.h"
#include "pc/text/composed_text.h"
#include "pc/text/cp437.h"
#include "pc/text/text_fold.h"
#include "pc/text/user_text.h"

namespace {

using pc::operator""_cp;
constexpr std::size_t npos = std::string_view::npos;

TEST(TextFold, LettersFoldTheirCaseAndAccents) {
  struct Case {
    char32_t from, to;
  } cases[] = {
      {U'Ó', U'o'},   {U'ó', U'o'}, {U'É', U'e'}, {U'ệ', U'e'}, {U'Ñ', U'n'}, {U'Å', U'a'},
      {U'ø', U'o'},   {U'Ł', U'l'}, {U'Σ', U'σ'}, {U'ς', U'σ'}, {U'Ж', U'ж'}, {U'ß', U'ß'},
      {U'한', U'한'}, {U'“', U'"'}, {U'–', U'-'}, {0x0301, 0},  {U'Q', U'q'}, {U'7', U'7'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::foldedCharacter(c.from), c.to) << static_cast<unsigned>(c.from);
  EXPECT_EQ(pc::foldedUtf8("FLORIANÓPOLIS Cafe\xCC\x81"), "florianopolis cafe");
  std::string cp437 = std::string("FLORIANóPOLIS"_cp) + "\xE3" + std::string("Ñ"_cp);
  EXPECT_EQ(pc::foldedCp437(cp437 + std::string("\0x", 2)), "florianopolis\nn x");
}

// Every CP437 byte folds as its Unicode letter does, alone and run together with the
// others (the widest folds side by side); control bytes and the line separator aside.
TEST(TextFold, EveryCp437ByteFoldsAsItsUnicodeLetter) {
  std::string all, expected;
  for (int b = 0x20; b < 256; ++b) {
    if (b == 0x7F || b == 0xE3) continue;
    std::string byte(1, static_cast<char>(b));
    std::string folded = pc::foldedUtf8(pc::cp437ToUtf8(byte));
    EXPECT_EQ(pc::foldedCp437(byte), folded) << b;
    all += byte;
    expected += folded;
  }
  EXPECT_EQ(pc::foldedCp437(all + all), expected + expected);
}

// Each phrase typed as Unicode, each text in its own character set.
TEST(TextFold, APhraseIsFoundInTextOfEitherCharacterSet) {
  const std::string filler(40, '-');  // the phrase past the first sixteen bytes, too
  struct Case {
    const char* what;
    std::string phrase;
    std::string text;
    bool utf8;
    std::size_t at;
  } cases[] = {
      {"accented capitals on CP437", "FLORIANÓPOLIS", std::string("en florianópolis"_cp), false, 3},
      {"small accents on CP437", "florianópolis", std::string("EN FLORIANóPOLIS"_cp), false, 3},
      {"accents either way", "Florianopolis", std::string("Florianópolis"_cp), false, 0},
      {"capitals CP437 lacks, far in", "ÁRVORE", filler + std::string("árvore"_cp), false, 40},
      {"accented capitals on UTF-8", "FLORIANÓPOLIS", "en florianópolis", true, 3},
      {"decomposed on UTF-8", "café", filler + "CAFE\xCC\x81", true, 40},
      {"a blank is a zero byte", "modem baud", filler + std::string("MODEM\0BAUD", 10), false, 40},
      {"a line end is no blank", "end start", "the end\xE3start", false, npos},
      {"no CP437 letter on CP437", "한국어", "What???", false, npos},
      {"emoji on CP437", "😀", "?", false, npos},
      {"no CP437 letter on UTF-8", "한국어", "저는 한국어를", true, 7},
      {"emoji on UTF-8", "😀", "ok 😀", true, 3},
      {"Greek on CP437", "ΣΟΦΙΑ", std::string("σ"_cp) + "o" + std::string("φ"_cp), false, npos},
      {"micro sign is mu", "μm", std::string("5 µm"_cp), false, 2},
      {"last bytes", "xyz", filler + "a XYZ", false, 42},
      {"near misses", "abcd", filler + "abce abcD", false, 45},
      {"phrase longer than text", "a longer phrase", "a long", false, npos},
      // Past 64 bytes, and in the last starts of a long text, as the widest scans look.
      {"far into a long text", "Ñandú", filler + filler + filler + std::string("ñandú"_cp), false,
       120},
      {"end of a long text", "zz", filler + filler + filler + "z" + std::string("Z"_cp), false,
       120},
      {"accents in a long text", "árvore", filler + filler + filler + std::string("ARVORE"_cp),
       false, 120},
      {"a near miss at every place", "tq", std::string(200, 't') + "q", false, 199},
  };
  for (const Case& c : cases) {
    pc::FoldedPhrase phrase(c.phrase);
    std::size_t at = c.utf8 ? phrase.findInUtf8(c.text) : phrase.findInCp437(c.text);
    EXPECT_EQ(at, c.at) << c.what;
  }
  EXPECT_FALSE(pc::FoldedPhrase("한국어").fitsCp437());
  EXPECT_TRUE(pc::FoldedPhrase("\xCC\x81").empty()) << "an accent alone is nothing to find";
}

// The scan at every width the processor runs against the plain reading of the fold: each
// place of the text folded as UTF-8 beside the folded phrase. The texts mix cases, accents,
// upper-half bytes, line separators and zero bytes; the phrases are taken from them (so
// they are found, anywhere in a long text) or changed by a letter (near misses).
TEST(TextFold, EveryScanWidthFindsWhatTheFoldSays) {
  const std::vector<std::string> words = {"modem",
                                          "BAUD",
                                          "the",
                                          "Board",
                                          "teapot",
                                          std::string("caf\x82"),
                                          "Florian\xa2polis",
                                          "\xa5"
                                          "and\xa3",
                                          "\x9a"
                                          "ber",
                                          "z",
                                          "1200",
                                          "e-mail",
                                          std::string("\0", 1),
                                          "\xe3",
                                          "\xe1",
                                          "\xb0",
                                          "?",
                                          "qq"};
  std::mt19937 random(7);
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  using Width = pc::FoldedPhrase::Width;
  const Width widths[] = {Width::kBytes64, Width::kBytes32, Width::kBytes16, Width::kByteByByte};
  int compared = 0;
  for (int round = 0; round < 60; ++round) {
    std::string text;
    std::size_t length = 1 + pick(round % 3 == 0 ? 60 : 700);
    while (text.size() < length) text += words[pick(words.size())] + (pick(4) ? " " : "");
    for (int phrases = 0; phrases < 12; ++phrases) {
      std::size_t from = pick(text.size());
      std::string cp437 =
          text.substr(from, 1 + pick(std::min<std::size_t>(14, text.size() - from)));
      if (pick(3) == 0) cp437[pick(cp437.size())] = "xQ\x84"[pick(3)];
      if (cp437.find_first_of(std::string("\0\xe3", 2)) != std::string::npos) continue;
      pc::FoldedPhrase phrase(pc::cp437ToUtf8(cp437));
      if (phrase.empty()) continue;
      std::string folded = pc::foldedUtf8(pc::cp437ToUtf8(cp437));
      std::size_t expected = npos;
      for (std::size_t at = 0; at + phrase.cp437Length() <= text.size() && expected == npos; ++at)
        if (pc::foldedCp437(text.substr(at, phrase.cp437Length())) == folded) expected = at;
      for (Width width : widths) {
        if (!pc::FoldedPhrase::processorRuns(width)) continue;
        EXPECT_EQ(phrase.findInCp437(text, width), expected)
            << "width " << static_cast<int>(width) << " phrase " << folded << " in " << text;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 500);
}

TEST(ComposedText, DecomposedSequencesAreComposed) {
  struct Case {
    std::string from, to;
  } cases[] = {
      {"e\xCC\x81", "é"},
      {"A\xCC\x8A ngstro\xCC\x88m", "Å ngström"},
      {"e\xCC\xA3\xCC\x82", "ệ"},  // dot below, then circumflex
      {"e\xCC\x82\xCC\xA3", "ệ"},  // the marks in the other order
      {"a\xCC\x88\xCC\x88", "ä\xCC\x88"},
      {"\xCC\x81"
       "a",
       "\xCC\x81"
       "a"},                                                     // a mark before any letter
      {"q\xCC\x81", "q\xCC\x81"},                                // no composed form
      {"\xE0\xA4\x95\xE0\xA4\xBC", "\xE0\xA4\x95\xE0\xA4\xBC"},  // excluded from composing
      {"\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", "각"},            // Hangul jamo
      {"\xE3\x81\x8B\xE3\x82\x99", "が"},
      {"plain text", "plain text"},
      {"bad \xFF byte e\xCC\x81", "bad \xFF byte é"},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::composedUtf8(c.from), c.to) << c.from;
  // Before the look-alikes and before the cells.
  EXPECT_EQ(pc::userToCp437("cafe\xCC\x81 e\xCC\x81", pc::Charset::kUtf8), "café é"_cp);
  std::vector<std::vector<pc::ScreenCharacter>> rows = pc::utf8ScreenRows("Zoe\xCC\x88");
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 3u);
  EXPECT_EQ(rows[0][2].byte, static_cast<std::uint8_t>("ë"_cp[0]));
}

}  // namespace
