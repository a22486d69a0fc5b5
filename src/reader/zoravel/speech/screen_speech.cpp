#include "reader/zoravel/speech/screen_speech.h"

#include <array>
#include <optional>

#include "pc/text/ascii_text.h"

namespace reader {

namespace {

struct SpokenWord {
  std::string_view shown;
  std::string_view spoken;
};

// Whole words only, so that no other word changes with them.
constexpr std::array kSpokenWords = {
    SpokenWord{"zoravel", "zora-vel"},
    SpokenWord{"orlanda", "or-landa"},
    SpokenWord{"vokaris", "vo-karis"},
    SpokenWord{"qwk", "quick"},
    SpokenWord{"tm", ""},
    SpokenWord{"dos", "doss"},
    SpokenWord{"cnf", "conference"},
    SpokenWord{"conf", "conference"},
};

constexpr unsigned char kSeparator = 254;  // the small square between choices

// What a mark is said as; nothing when the character stays as it is.
std::optional<std::string_view> markSpoken(unsigned char c) {
  switch (c) {
    case '#':
      return " number ";
    case '/':
      return " or ";
    case '&':
      return " and ";
    case '=':
      return " equals ";
    case kSeparator:
      return ", ";
    case '<':
    case '>':
    case '(':
    case ')':
    case '[':
    case ']':
      return "";  // round a key's letter: its word stays whole
    default:
      break;
  }
  bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == ',' || c == '.' || c == '!' || c == '?' || c == ':' || c == '\'' || c == '-' ||
              c == ' ';
  if (kept) return std::nullopt;
  return " ";
}

std::string spokenWord(const std::string& word) {
  std::string bare = word;
  std::string tail;
  while (!bare.empty() && std::string_view(",.!?:").find(bare.back()) != std::string_view::npos) {
    tail.insert(tail.begin(), bare.back());
    bare.pop_back();
  }
  for (const SpokenWord& w : kSpokenWords)
    if (bare == w.shown) return std::string(w.spoken) + tail;
  return word;
}

}  // namespace

std::string spokenScreenText(std::string_view text) {
  std::string marked;
  for (char raw : text) {
    auto c = static_cast<unsigned char>(raw);
    if (std::optional<std::string_view> spoken = markSpoken(c))
      marked += *spoken;
    else
      marked += pc::lowerAscii(raw);
  }
  std::string out;
  std::size_t at = 0;
  while ((at = marked.find_first_not_of(' ', at)) != std::string::npos) {
    std::size_t end = marked.find(' ', at);
    std::string word = spokenWord(marked.substr(at, end - at));
    bool markOnly = word.find_first_not_of(",.!?:") == std::string::npos;
    if (!word.empty()) out += (out.empty() || markOnly ? "" : " ") + word;
    at = end;
  }
  return out;
}

}  // namespace reader
