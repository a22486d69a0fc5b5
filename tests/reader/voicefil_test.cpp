#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

#include "pc/text/cp437.h"
#include "reader/voicefil/conference_language.h"
#include "reader/voicefil/replacement_table.h"
#include "reader/voicefil/voicefil.h"

namespace {

using reader::voicefil::filterLine;

struct FilterCase {
  const char* what;
  std::string input;
  bool quoteFlagBefore;
  std::string expected;
  bool quoteFlagAfter;
};

std::string repeated(std::size_t count, char c) {
  return std::string(count, c);
}

const FilterCase kFilterCases[] = {
    {"comma stays, letters lowered, exclamation ends the utterance", "Hello, World!", false,
     "hello, world !\r\n", false},
    {"question mark ends the utterance", "Why?", false, "why ?\r\n", false},
    {"decimal point and the full stop after more digits become blanks", "It costs 3.50 dollars.",
     false, "it costs 3 50 dollars ", false},
    {"first full stop after a digit is no sentence end, the next one is",
     "I have 2 cats. They purr.", false, "i have 2 cats they purr.\r\n", false},
    {"full stop without digits ends a sentence, the blank after it stays", "Yes. No", false,
     "yes.\r\n no", false},
    {"smiley is spoken", "Nice :)", false, "nice smile ", false},
    {"frown is spoken", "Oh :(", false, "oh frown ", false},
    {"a blank ends the colon's hold on brackets", "a: (b)", false, "a: b ", false},
    {"punctuation spoken as blanks", "a*b@c<d/e\\f;g=h(i)j\"k", false, "a b c d e f g h i j k",
     false},
    {"an apostrophe inside a word is kept", "Don't, I'd", false, "don't, i'd", false},
    {"quote marks round words are dropped", "'yes'", false, "yes", false},
    {"accented letters kept, capitals as they are, and they bound whole words",
     "Espa\xA4"
     "a \x90"
     "cole ass\x82 \x82"
     "ass",
     false,
     "espa\xA4"
     "a \x90"
     "cole ass\x82 \x82"
     "ass",
     false},
    {"control codes, bar, braces but the left one, tilde, DEL and the upper half dropped",
     "a{b|c}d~e\x7f" + std::string("\xE3\xFE\x01") + "f", false, "a{bcdef", false},
    {"tab joins the words", "one\ttwo", false, "onetwo", false},
    {"leading blanks removed", "   hi", false, "hi", false},
    {"first quoted line is announced", "AB> some text", false, "quote some text", true},
    {"following quoted line loses its prefix", "AB> more", true, "more", true},
    {"line without a prefix ends the block", "no prefix here", true, "no prefix here", false},
    {"prefix at the very start", "> text", false, "quote text", true},
    {"'>' at position 10 is still a prefix", "abcdefghi> x", false, "quote x", true},
    {"'>' at position 11 is no prefix and becomes a blank", "abcdefghij> text", true,
     "abcdefghij text", false},
    {"prefix position counts after dropped characters", "\t\t\t\t\t\t\t\t\t\tabc> x", false,
     "quote x", true},
    {"ft between blanks", "5 ft tall", false, "5 fort tall", false},
    {"ft after a word", "in ft myers", false, "in fort myers", false},
    {"ft at the end needs a blank after it", "5 ft", false, "5 ft", false},
    {"ft found past a near miss", "soft ft x", false, "soft fort x", false},
    {"bi swallows its blank", "bi weekly", false, "by-weekly", false},
    {"an earlier row takes the first robotic, the later row the second", "robotic robotic", false,
     "row-bow-tic ro-ba-tic", false},
    {"each row once per pass: the fifth '>' stays", "abcdefghij >>>>>", false, "abcdefghij >",
     false},
    {"a self-containing spelling grows in each of the four passes", "zooom", false,
     "z" + repeated(51, 'o') + "m", false},
    {"whole-word rows leave longer words alone", "The end of class arose, 3 bulbs", false,
     "the end of class arose, 3 bulbs", false},
    {"whole-word rows take the word itself", "go en route, 5 lbs", false, "go in- route, 5 pounds ",
     false},
    {"our name", "ZORAVEL reads mail", false, "zora-vel reads mail", false},
    {"our short name", "see zrvl now", false, "see zora-vel now", false},
    {"120 characters stay whole", repeated(118, 'x') + " y", false, repeated(118, 'x') + " y",
     false},
    {"121 characters break after the blank at 120", repeated(119, 'x') + " y", false,
     repeated(119, 'x') + " \r\ny", false},
    {"break at the first blank at or after 120", repeated(125, 'x') + " y z", false,
     repeated(125, 'x') + " \r\ny z", false},
    {"no blank at or after 120: the break goes first", "x y" + repeated(127, 'x'), false,
     "\r\nx y" + repeated(127, 'x'), false},
    {"only the stretch after the first sentence is measured", "ab. " + repeated(115, 'x') + " z",
     false, "ab.\r\n " + repeated(115, 'x') + " z", false},
    {"the break position counts from the first sentence end", "ab. " + repeated(119, 'x') + " z",
     false, "ab.\r\n " + repeated(119, 'x') + " \r\nz", false},
    {"a long first sentence is not broken", repeated(130, 'x') + ".", false,
     repeated(130, 'x') + ".\r\n", false},
};

TEST(PronunciationFilter, SpeaksLinesAsTheEngineShouldSayThem) {
  for (const FilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.what);
    bool quoteFlag = c.quoteFlagBefore;
    EXPECT_EQ(pc::cp437ToUtf8(filterLine(c.input, quoteFlag)), pc::cp437ToUtf8(c.expected));
    EXPECT_EQ(quoteFlag, c.quoteFlagAfter);
  }
}

TEST(PronunciationFilter, AppendsToTheFilteredTextAndWorksOverAllOfIt) {
  std::string filtered = "AB";
  bool quoteFlag = false;
  filterLine("> more", filtered, quoteFlag);
  EXPECT_EQ(filtered, "quote more");
  EXPECT_TRUE(quoteFlag);
}

// A message in another language keeps its words; marks and blanks are still tidied.
TEST(PronunciationFilter, WithoutEnglishWordsOnlyMarksAndBlanksAreReplaced) {
  struct Case {
    const char* input;
    const char* english;
    const char* other;
  };
  for (const Case& c :
       {Case{"Vivo en Madrid", "vivo in- madrid", "vivo en madrid"},
        {"El ok de los bbs :)", "el o k de los b b s smile ", "el ok de los bbs :]"},
        {"JD> dos  espacios", "quote dos espacios", "quote dos espacios"},
        {"Hola. Adios", "hola.\r\n adios", "hola.\r\n adios"}}) {
    SCOPED_TRACE(c.input);
    bool quoteFlag = false;
    EXPECT_EQ(filterLine(c.input, quoteFlag), c.english);
    quoteFlag = false;
    EXPECT_EQ(filterLine(c.input, quoteFlag, false), c.other);
  }
}

TEST(ConferenceLanguage, TwoLettersInBracketsNameTheLanguage) {
  struct Case {
    const char* name;
    const char* language;
    const char* voice;
  };
  for (const Case& c : {Case{"Local [ES] Noticias del Sysop", "es", "es"},
                        {"Mailing [EN] MSX stack.nl (read-only)", "en", ""},
                        {"[de]Allgemein", "de", "de"},
                        {"Fidonet [**U] ESP.AMIGA", "", ""},
                        {"Spain [ESP] x", "", ""},
                        {"[E] [1A] [ES", "", ""},
                        {"a [b] then [FR]", "fr", "fr"},
                        {"[\x91\x92]", "", ""},
                        {"General", "", ""},
                        {"", "", ""}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reader::voicefil::conferenceLanguage(c.name), c.language);
    EXPECT_EQ(reader::voicefil::languageVoiceFor(c.name), c.voice);
  }
}

// What any line may become: printable bytes up to 123 and accented letters, no capitals of
// plain letters, line breaks only as
// carriage return and line feed pairs, no blank in front. Returns where that fails.
std::size_t firstUnspeakable(std::string_view text) {
  if (!text.empty() && text.front() == ' ') return 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    bool pairedReturn = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    bool pairedFeed = c == '\n' && i > 0 && text[i - 1] == '\r';
    bool speakable = (c >= 32 && c <= 123 && !(c >= 'A' && c <= 'Z')) || pc::isAccentedLetter(c);
    if (!pairedReturn && !pairedFeed && !speakable) return i;
  }
  return std::string_view::npos;
}

// Each input byte yields at most four bytes ("!"), each row and pass adds at most 14
// ("mmm"), the quote word 6 and the long-line break 2.
std::size_t longestFilteredLength(std::size_t inputLength) {
  using reader::voicefil::kReplacementPasses;
  using reader::voicefil::kReplacementTable;
  return 4 * inputLength + 14 * kReplacementTable.size() * kReplacementPasses + 8;
}

std::string randomLine(std::mt19937& random, std::size_t length, std::string_view alphabet) {
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string line(length, ' ');
  for (char& c : line) c = alphabet[pick(random)];
  return line;
}

TEST(PronunciationFilter, AnyBytesGiveSpeakableTextOfBoundedLength) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  // Few letters and many marks, so the rows and marks meet often.
  const std::string_view dense = "ab sioc.m>:)(0 ";

  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> length(0, 400);
  bool quoteFlag = false;
  for (int i = 0; i < 2000; ++i) {
    std::string line = randomLine(random, length(random), i % 2 ? everyByte : dense);
    std::string filtered = filterLine(line, quoteFlag);
    ASSERT_EQ(firstUnspeakable(filtered), std::string_view::npos) << line;
    ASSERT_LE(filtered.size(), longestFilteredLength(line.size()));
  }
}

TEST(PronunciationFilter, HandlesLinesOfAMegabyte) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  std::mt19937 random(7);
  const std::string lines[] = {
      randomLine(random, 1 << 20, everyByte),
      randomLine(random, 1 << 18, "ab sioc.m>:)(0 "),
      repeated(1 << 20, ' '),
  };
  for (const std::string& line : lines) {
    bool quoteFlag = false;
    std::string filtered = filterLine(line, quoteFlag);
    EXPECT_EQ(firstUnspeakable(filtered), std::string_view::npos);
    EXPECT_LE(filtered.size(), longestFilteredLength(line.size()));
  }
}

}  // namespace
