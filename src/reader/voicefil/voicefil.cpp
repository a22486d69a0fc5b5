#include "reader/voicefil/voicefil.h"

#include <cstddef>

#include "pc/text/cp437.h"
#include "reader/voicefil/replacement_table.h"

namespace reader::voicefil {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kQuoteWord = " quote ";
// A ">" this close to the start is a quoting prefix such as "JD>".
constexpr std::size_t kLastQuotePrefixPosition = 10;
// Longer stretches are split so that no utterance runs on without a pause.
constexpr std::size_t kLongestStretch = 120;

// Marks that live for one line: a digit seen since the last full stop taken as a decimal
// point, and a colon seen since the last blank (so ":)" is kept as a smiley).
struct CharacterMarks {
  bool digit = false;
  bool colon = false;
};

bool isSpokenAsBlank(unsigned char c) {
  switch (c) {
    case '*':
    case '@':
    case '<':
    case '/':
    case '\\':
    case ';':
    case '=':
    case '(':
    case ')':
    case '"':
      return true;
    default:
      return false;
  }
}

unsigned char lowered(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// The character after the marks have had their say: smiley brackets and decimal points.
unsigned char markedCharacter(unsigned char c, CharacterMarks& marks) {
  if (c >= '0' && c <= '9') marks.digit = true;
  if (c == ' ') marks.colon = false;
  if (c == ':') marks.colon = true;
  if (marks.colon && c == ')') c = ']';
  if (marks.colon && c == '(') c = '[';
  if (marks.digit && c == '.') {
    c = ' ';
    marks.digit = false;
  }
  return c;
}

void appendSpokenCharacter(unsigned char c, std::string& text) {
  // Control codes, "|}~", DEL and the upper half but its letters, which the engine says
  // as the language has them ("España" is not "espaa").
  if (c < 32 || (c > 123 && !pc::isAccentedLetter(c))) return;
  if (isSpokenAsBlank(c)) {
    text += ' ';
  } else if (c == '!' || c == '?') {
    text += ' ';
    text += static_cast<char>(c);
    text += kLineBreak;
  } else if (c == '.') {
    text += '.';
    text += kLineBreak;
  } else if (c == '#') {
    text += " number ";    // the engine would say "hash"
  } else if (c != '\'') {  // a quote mark round words is not said
    text += static_cast<char>(lowered(c));
  }
}

bool isLetterByte(char c) {
  auto code = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || pc::isAccentedLetter(code);
}

void appendSpokenCharacters(std::string_view inputLine, std::string& text) {
  CharacterMarks marks;
  for (std::size_t at = 0; at < inputLine.size(); ++at) {
    // An apostrophe inside a word stays: without it "I'd" is said as two letters.
    if (inputLine[at] == '\'' && at > 0 && at + 1 < inputLine.size() &&
        isLetterByte(inputLine[at - 1]) && isLetterByte(inputLine[at + 1])) {
      text += '\'';
      continue;
    }
    appendSpokenCharacter(markedCharacter(static_cast<unsigned char>(inputLine[at]), marks), text);
  }
}

// The first line of a quoted block is announced, the following ones lose their prefix
// silently, and a line that is not quoted ends the block.
void announceQuotedLine(std::string& text, bool& quoteFlag) {
  std::size_t mark = text.find('>');
  if (mark == std::string::npos || mark >= kLastQuotePrefixPosition) {
    quoteFlag = false;
  } else if (quoteFlag) {
    text.erase(0, mark + 1);
  } else {
    text.replace(0, mark + 1, kQuoteWord);
    quoteFlag = true;
  }
}

// The first occurrence of searched in text. Candidates are found by the first character
// that is not a blank: most rows begin with one, and a blank is the commonest byte, so
// anchoring on it would make long lines of blanks slow.
std::size_t firstOccurrence(std::string_view text, std::string_view searched) {
  std::size_t anchor = searched.find_first_not_of(' ');
  if (anchor == std::string_view::npos) return text.find(searched);
  for (std::size_t from = 0; from + searched.size() <= text.size();) {
    std::size_t hit = text.find(searched[anchor], from + anchor);
    if (hit == std::string_view::npos || hit - anchor + searched.size() > text.size()) break;
    std::size_t candidate = hit - anchor;
    if (text.compare(candidate, searched.size(), searched) == 0) return candidate;
    from = candidate + 1;
  }
  return std::string_view::npos;
}

bool isLetter(char c) {
  auto code = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || pc::isAccentedLetter(code);
}

// A row's own blank at either end already marks the word's edge there.
bool standsAlone(std::string_view text, std::size_t at, std::string_view searched) {
  std::size_t end = at + searched.size();
  bool startsWord = searched.front() == ' ' || at == 0 || !isLetter(text[at - 1]);
  bool endsWord = searched.back() == ' ' || end >= text.size() || !isLetter(text[end]);
  return startsWord && endsWord;
}

// The first occurrence of the row's text where the row applies.
std::size_t firstPlace(std::string_view text, const Replacement& row) {
  for (std::size_t from = 0; from < text.size();) {
    std::size_t at = firstOccurrence(text.substr(from), row.searched);
    if (at == std::string_view::npos) return at;
    at += from;
    if (!row.wholeWord || standsAlone(text, at, row.searched)) return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

// A row that reads or writes a letter is about English words (":]" is said "smile").
bool replacesWord(const Replacement& row) {
  auto hasLetter = [](std::string_view text) {
    for (char c : text)
      if (isLetter(c)) return true;
    return false;
  };
  return hasLetter(row.searched) || hasLetter(row.replacement);
}

// Only the first occurrence per row and pass, so a row applies at most once per pass.
void applyReplacementTable(std::string& text, bool englishWords) {
  for (int pass = 0; pass < kReplacementPasses; ++pass) {
    for (const Replacement& row : kReplacementTable) {
      if (!englishWords && replacesWord(row)) continue;
      std::size_t at = firstPlace(text, row);
      if (at != std::string::npos) text.replace(at, row.searched.size(), row.replacement);
    }
  }
}

void dropLeadingBlanks(std::string& text) {
  text.erase(0, text.find_first_not_of(' '));
}

// One break at most, measured from the first carriage return on.
void breakLongLine(std::string& text) {
  std::size_t firstReturn = text.find('\r');
  std::size_t measuredFrom = firstReturn == std::string::npos ? 0 : firstReturn + 1;
  if (text.size() - measuredFrom <= kLongestStretch) return;
  std::size_t blank = text.find(' ', measuredFrom + kLongestStretch - 1);
  text.insert(blank == std::string::npos ? 0 : blank + 1, kLineBreak);
}

}  // namespace

void filterLine(std::string_view inputLine, std::string& filteredText, bool& quoteFlag,
                bool englishWords) {
  appendSpokenCharacters(inputLine, filteredText);
  announceQuotedLine(filteredText, quoteFlag);
  applyReplacementTable(filteredText, englishWords);
  dropLeadingBlanks(filteredText);
  breakLongLine(filteredText);
}

std::string filterLine(std::string_view inputLine, bool& quoteFlag, bool englishWords) {
  std::string filteredText;
  filterLine(inputLine, filteredText, quoteFlag, englishWords);
  return filteredText;
}

}  // namespace reader::voicefil
