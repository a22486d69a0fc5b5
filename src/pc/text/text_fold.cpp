#include "pc/text/text_fold.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc/text/composed_text.h"
#include "pc/text/cp437.h"
#include "pc/text/unicode_tables.h"
#include "pc/text/user_text.h"

namespace pc {

namespace {

constexpr unsigned char kLineSeparator = 0xE3;

char32_t unicodeOfCp437(unsigned char byte) {
  if (byte == 0) return U' ';
  if (byte == kLineSeparator) return U'\n';
  return byte < 0x80 ? byte : detail::kHighHalf[byte - 128];
}

std::array<unsigned char, 256> buildClasses() {
  std::array<unsigned char, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    char32_t folded = foldedCharacter(unicodeOfCp437(static_cast<unsigned char>(b)));
    std::optional<std::uint8_t> own = cp437Byte(folded);
    if (folded == U'\n') own = '\n';
    if (own && *own != kLineSeparator) {
      classes[b] = *own;
      continue;
    }
    classes[b] = static_cast<unsigned char>(b);
    for (int first = 0; first < b; ++first)
      if (foldedCharacter(unicodeOfCp437(static_cast<unsigned char>(first))) == folded) {
        classes[b] = classes[first];
        break;
      }
  }
  return classes;
}

// How rarely a class of bytes turns up in mail, higher for rarer: the letters by their
// frequency in English, digits and signs above them, blanks and line ends least.
int rarity(unsigned char cls) {
  constexpr std::string_view kCommonFirst = "etaoinshrdlcumwfgypbvkjxqz";
  if (cls == ' ' || cls == '\n') return 0;
  std::size_t letter = kCommonFirst.find(static_cast<char>(cls));
  if (letter != std::string_view::npos) return 1 + static_cast<int>(letter);
  if (cls == '.' || cls == ',' || cls == '\'' || cls == '-') return 10;
  if (cls >= '0' && cls <= '9') return 20;
  return cls < 0x80 ? 24 : 27;
}

// Folded UTF-8 of `text`, with the offset in `text` of every byte it gives.
void foldUtf8Into(std::string_view text, std::string& out, std::vector<std::uint32_t>* starts) {
  for (std::size_t at = 0; at < text.size();) {
    auto start = static_cast<std::uint32_t>(at);
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
      ++at;
    } else if (std::optional<char32_t> cp = nextUtf8(text, at)) {
      if (char32_t folded = foldedCharacter(*cp)) appendUtf8(out, folded);
    } else {
      appendUtf8(out, 0xFFFD);
    }
    if (starts) starts->resize(out.size(), start);
  }
}

}  // namespace

char32_t foldedCharacter(char32_t cp) {
  if (cp < 0x80) return cp >= U'A' && cp <= U'Z' ? cp + 32 : cp;
  const unicode::Fold* end = unicode::kFolds + unicode::kFoldCount;
  const unicode::Fold* found = std::lower_bound(
      unicode::kFolds, end, cp, [](const unicode::Fold& f, char32_t c) { return f.from < c; });
  return found != end && found->from == cp ? found->to : cp;
}

const std::array<unsigned char, 256>& cp437FoldClasses() {
  static const std::array<unsigned char, 256> classes = buildClasses();
  return classes;
}

std::string foldedUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  foldUtf8Into(composedUtf8(utf8), out, nullptr);
  return out;
}

std::string foldedCp437(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437)
    if (char32_t folded = foldedCharacter(unicodeOfCp437(static_cast<unsigned char>(c))))
      appendUtf8(out, folded);
  return out;
}

FoldedPhrase::FoldedPhrase(std::string_view utf8) {
  const std::array<unsigned char, 256>& classes = cp437FoldClasses();
  std::string composed = composedUtf8(utf8);
  for (std::size_t at = 0; at < composed.size();) {
    char32_t cp = nextUtf8(composed, at).value_or(0xFFFD);
    char32_t folded = foldedCharacter(cp);
    if (folded == 0) continue;
    appendUtf8(utf8_, folded);
    std::optional<std::uint8_t> own = cp437Byte(folded);
    std::optional<unsigned char> cls;
    if (own && *own != kLineSeparator && folded >= U' ') cls = classes[*own];
    for (int b = 128; !cls && b < 256; ++b)
      if (b != kLineSeparator &&
          foldedCharacter(unicodeOfCp437(static_cast<unsigned char>(b))) == folded)
        cls = classes[b];
    if (cls)
      cp437_ += static_cast<char>(*cls);
    else
      fitsCp437_ = false;
  }
  if (!fitsCp437_) cp437_.clear();
  chooseAnchors();
}

FoldedPhrase::Anchor FoldedPhrase::anchorAt(std::size_t offset) const {
  const std::array<unsigned char, 256>& classes = cp437FoldClasses();
  auto cls = static_cast<unsigned char>(cp437_[offset]);
  Anchor a;
  a.offset = offset;
  std::vector<unsigned char> members;
  for (int b = 0; b < 256; ++b)
    if (classes[b] == cls) members.push_back(static_cast<unsigned char>(b));
  if (cls >= 'a' && cls <= 'z') {
    a.letter = true;
    a.byte = a.other = cls;
    a.rest = std::any_of(members.begin(), members.end(), [](unsigned char b) { return b >= 0x80; });
    return a;
  }
  a.byte = members[0];
  a.other = members.size() > 1 ? members[1] : members[0];
  a.rest = members.size() > 2;  // members come in order: what is left is of the upper half
  return a;
}

// The two rarest letters of the phrase, apart where they can be.
void FoldedPhrase::chooseAnchors() {
  if (cp437_.empty()) return;
  auto score = [&](std::size_t i) {
    Anchor a = anchorAt(i);
    return rarity(static_cast<unsigned char>(cp437_[i])) * 2 - (a.rest ? 1 : 0);
  };
  std::size_t best = 0;
  for (std::size_t i = 1; i < cp437_.size(); ++i)
    if (score(i) > score(best)) best = i;
  std::size_t second = best;
  for (std::size_t i = 0; i < cp437_.size(); ++i) {
    if (i == best || cp437_[i] == cp437_[best]) continue;
    if (second == best || score(i) > score(second)) second = i;
  }
  if (second == best)
    for (std::size_t i = 0; i < cp437_.size(); ++i)
      if (i != best) second = i;
  first_ = anchorAt(best);
  second_ = anchorAt(second);
}

bool FoldedPhrase::matchesAt(const unsigned char* text) const {
  const std::array<unsigned char, 256>& classes = cp437FoldClasses();
  for (std::size_t i = 0; i < cp437_.size(); ++i)
    if (classes[text[i]] != static_cast<unsigned char>(cp437_[i])) return false;
  return true;
}

#if defined(__SSE2__)
namespace {

// A bit for each of the sixteen bytes that is a member of the anchor's class.
template <typename Anchor>
unsigned membersOf(const Anchor& a, const unsigned char* at,
                   const std::array<unsigned char, 256>& classes, unsigned char cls) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i hit;
  if (a.letter)
    hit = _mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)),
                         _mm_set1_epi8(static_cast<char>(a.byte)));
  else
    hit = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(a.byte))),
                       _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(a.other))));
  auto bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
  if (a.rest) {
    auto high = static_cast<unsigned>(_mm_movemask_epi8(x));
    for (; high; high &= high - 1) {
      int j = __builtin_ctz(high);
      if (classes[at[j]] == cls) bits |= 1u << j;
    }
  }
  return bits;
}

}  // namespace
#endif

std::size_t FoldedPhrase::findInCp437(std::string_view text) const {
  std::size_t k = cp437_.size();
  if (k == 0 || text.size() < k) return std::string_view::npos;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  std::size_t p = 0;
#if defined(__SSE2__)
  const std::array<unsigned char, 256>& classes = cp437FoldClasses();
  auto firstClass = static_cast<unsigned char>(cp437_[first_.offset]);
  auto secondClass = static_cast<unsigned char>(cp437_[second_.offset]);
  std::size_t reach = std::max({first_.offset, second_.offset, k - 1});
  for (; p + reach + 16 <= n; p += 16) {
    unsigned bits = membersOf(first_, bytes + p + first_.offset, classes, firstClass);
    if (!bits) continue;
    bits &= membersOf(second_, bytes + p + second_.offset, classes, secondClass);
    for (; bits; bits &= bits - 1) {
      std::size_t start = p + static_cast<std::size_t>(__builtin_ctz(bits));
      if (matchesAt(bytes + start)) return start;
    }
  }
#endif
  for (; p + k <= n; ++p)
    if (matchesAt(bytes + p)) return p;
  return std::string_view::npos;
}

std::size_t FoldedPhrase::findInUtf8(std::string_view text) const {
  if (utf8_.empty()) return std::string_view::npos;
  std::string folded;
  folded.reserve(text.size());
  std::vector<std::uint32_t> starts;
  starts.reserve(text.size());
  foldUtf8Into(text, folded, &starts);
  std::size_t at = folded.find(utf8_);
  return at == std::string::npos ? std::string_view::npos : starts[at];
}

}  // namespace pc
