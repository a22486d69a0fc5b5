#include "pc/text/composed_text.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "pc/text/cp437.h"
#include "pc/text/unicode_tables.h"
#include "pc/text/user_text.h"

namespace pc {

namespace {

// Hangul syllables compose by arithmetic, not by table.
constexpr char32_t kHangulFirst = 0xAC00, kLeadFirst = 0x1100, kVowelFirst = 0x1161,
                   kTrailFirst = 0x11A7;
constexpr char32_t kLeads = 19, kVowels = 21, kTrails = 28;

char32_t composedHangul(char32_t first, char32_t second) {
  if (first >= kLeadFirst && first < kLeadFirst + kLeads && second >= kVowelFirst &&
      second < kVowelFirst + kVowels)
    return kHangulFirst + ((first - kLeadFirst) * kVowels + (second - kVowelFirst)) * kTrails;
  bool syllable = first >= kHangulFirst && first < kHangulFirst + kLeads * kVowels * kTrails;
  if (syllable && (first - kHangulFirst) % kTrails == 0 && second > kTrailFirst &&
      second < kTrailFirst + kTrails)
    return first + (second - kTrailFirst);
  return 0;
}

// The first byte of every character from U+0300 on (marks, jamo, and all text that
// could hold them) is at least 0xCC.
bool mayNeedComposing(std::string_view utf8) {
  return std::any_of(utf8.begin(), utf8.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0xCC; });
}

}  // namespace

unsigned char combiningClass(char32_t cp) {
  if (cp < 0x300) return 0;
  const unicode::CombiningRun* end = unicode::kCombiningRuns + unicode::kCombiningRunCount;
  const unicode::CombiningRun* run =
      std::upper_bound(unicode::kCombiningRuns, end, cp,
                       [](char32_t c, const unicode::CombiningRun& r) { return c < r.first; });
  if (run == unicode::kCombiningRuns) return 0;
  --run;
  return cp <= run->last ? run->combiningClass : 0;
}

char32_t composedPair(char32_t first, char32_t second) {
  if (char32_t hangul = composedHangul(first, second)) return hangul;
  const unicode::Composition* end = unicode::kCompositions + unicode::kCompositionCount;
  const unicode::Composition* found =
      std::lower_bound(unicode::kCompositions, end, std::pair{first, second},
                       [](const unicode::Composition& c, const std::pair<char32_t, char32_t>& key) {
                         return c.first != key.first ? c.first < key.first : c.second < key.second;
                       });
  return found != end && found->first == first && found->second == second ? found->composed : 0;
}

// Marks in canonical order (a stable sort of each run of marks by class), then the
// canonical composition: each character after the last starter joins it when no
// character between them has a class of 0 or at least its own.
std::string composedUtf8(std::string_view utf8) {
  if (!mayNeedComposing(utf8)) return std::string(utf8);
  constexpr char32_t kRawByte = 0x110000;  // an invalid byte, kept as it is
  std::vector<char32_t> text;
  text.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t start = at;
    std::optional<char32_t> cp = nextUtf8(utf8, at);
    text.push_back(cp ? *cp : kRawByte + static_cast<unsigned char>(utf8[start]));
  }
  auto classOf = [](char32_t c) { return c >= kRawByte ? 0 : combiningClass(c); };
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = i;
    while (j < text.size() && classOf(text[j]) != 0) ++j;
    if (j - i > 1)
      std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(i),
                       text.begin() + static_cast<std::ptrdiff_t>(j),
                       [&](char32_t a, char32_t b) { return classOf(a) < classOf(b); });
    i = j + 1;
  }
  std::string out;
  out.reserve(utf8.size());
  std::size_t starter = 0;
  bool haveStarter = false;
  int lastClass = -1;  // of the last character kept after the starter; -1: none
  std::vector<char32_t> kept;
  kept.reserve(text.size());
  for (char32_t c : text) {
    int cls = classOf(c);
    bool blocked = lastClass != -1 && (lastClass == 0 || lastClass >= cls);
    if (haveStarter && !blocked && c < kRawByte) {
      if (char32_t composed = composedPair(kept[starter], c)) {
        kept[starter] = composed;
        continue;
      }
    }
    if (cls == 0) {
      starter = kept.size();
      haveStarter = c < kRawByte;
      lastClass = -1;
    } else {
      lastClass = cls;
    }
    kept.push_back(c);
  }
  for (char32_t c : kept) {
    if (c >= kRawByte)
      out += static_cast<char>(c - kRawByte);
    else
      appendUtf8(out, c);
  }
  return out;
}

}  // namespace pc
