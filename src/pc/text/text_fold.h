// Text compared as a reader means it: letter case and accents aside, so "Ó", "ó" and "o"
// are one letter, whichever character set each side is in. The fold is one table for
// every use (the packet search, an archive's index): small letters by Unicode's simple
// case folding, then the base letter of a letter with accents ("ệ" is "e", "Å" is "a");
// accents written as marks of their own fold to nothing, letters with a stroke to their
// letter ("ø" is "o", "ł" is "l"), typographic quotes and dashes to the keyboard's.
// Letters of other scripts keep their shape and fold their case ("Σ" is "σ").
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pc {

// The character `cp` is compared as; 0 for an accent that folds to nothing.
char32_t foldedCharacter(char32_t cp);

// UTF-8 text composed and folded, as UTF-8; an invalid byte becomes U+FFFD.
std::string foldedUtf8(std::string_view utf8);
// CP437 text folded, as UTF-8: a zero byte is a blank, the line separator a line end.
std::string foldedCp437(std::string_view cp437);

// A phrase as the user typed it (UTF-8), to be found in CP437 text or in UTF-8 text.
// In CP437 text each byte is folded through a table of 256 and the text is looked
// through many bytes at a time (16, 32 or 64, as the processor allows) for the phrase's
// rarest letters, so a search runs at about the speed the text is read.
class FoldedPhrase {
 public:
  // A class of bytes the scan looks for at a place of the phrase, set up once: a byte
  // matches when, OR-ed with `low`, it is `byte` (0x20 makes a small ASCII letter match
  // its capital), when it is `other`, or, with `rest`, when it folds to `cls`.
  struct Anchor {
    std::size_t offset = 0;
    unsigned char low = 0, byte = 0, other = 0, cls = 0;
    bool rest = false;  // the class has members past these, all of the upper half
  };

  explicit FoldedPhrase(std::string_view utf8);

  // Nothing to find: empty, or only accents.
  bool empty() const { return utf8_.empty(); }
  // Whether CP437 text can hold the phrase: false when a character of it has no CP437
  // form, so it is never compared as a look-alike or "?".
  bool fitsCp437() const { return fitsCp437_; }
  // The widths the CP437 scan is built for: the widest the processor runs is used, and a
  // test tries each narrower one too.
  enum class Width { kWidest, kBytes64, kBytes32, kBytes16, kByteByByte };
  static bool processorRuns(Width width);
  // Where the phrase first starts in CP437 text (zero bytes are blanks, the line
  // separator 0xE3 ends a line), or npos.
  std::size_t findInCp437(std::string_view text, Width width = Width::kWidest) const;
  // The longest stretch of CP437 text the phrase takes: a text cut in pieces is looked
  // through again where two pieces meet, that many bytes less one on either side.
  std::size_t cp437Length() const { return cp437_.size(); }
  // Where the phrase first starts in UTF-8 text (a byte offset of the text), or npos.
  std::size_t findInUtf8(std::string_view text) const;

 private:
  Anchor anchorAt(std::size_t offset) const;
  void chooseAnchors();
  bool matchesAt(const unsigned char* text) const;

  std::string utf8_;   // folded, as UTF-8
  std::string cp437_;  // folded, as the CP437 table's classes
  bool fitsCp437_ = true;
  std::array<Anchor, 3> anchors_{};
  bool plainAnchors_ = true;  // each anchor one byte or a letter either case, no others
};

// The class a CP437 byte folds to: the byte of its folded letter where CP437 has that
// letter, else the first byte that folds as it does. 0 is a blank, 0xE3 a line end.
const std::array<unsigned char, 256>& cp437FoldClasses();

}  // namespace pc
