#include "pc/text/text_fold.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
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
  // Each byte's folded UTF-8 worked out once: the archive folds every message it keeps.
  struct Folded {
    char bytes[4];
    unsigned char size;
  };
  static const std::array<Folded, 256> kFolded = [] {
    std::array<Folded, 256> table{};
    for (int b = 0; b < 256; ++b) {
      std::string utf8;
      if (char32_t folded = foldedCharacter(unicodeOfCp437(static_cast<unsigned char>(b))))
        appendUtf8(utf8, folded);
      std::memcpy(table[b].bytes, utf8.data(), utf8.size());
      table[b].size = static_cast<unsigned char>(utf8.size());
    }
    return table;
  }();
  std::string out;
  out.resize(cp437.size() * 4);
  std::size_t at = 0;
  for (char c : cp437) {
    const Folded& f = kFolded[static_cast<unsigned char>(c)];
    std::memcpy(out.data() + at, f.bytes, 4);
    at += f.size;
  }
  out.resize(at);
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

// The three rarest letters of the phrase (fewer in a shorter one: an anchor may repeat).
void FoldedPhrase::chooseAnchors() {
  if (cp437_.empty()) return;
  auto score = [&](std::size_t i) {
    Anchor a = anchorAt(i);
    // A class with members in the upper half costs a look-up where such bytes are.
    return rarity(static_cast<unsigned char>(cp437_[i])) * 2 - (a.rest ? 8 : 0);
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
  std::size_t third = second;
  for (std::size_t i = 0; i < cp437_.size(); ++i) {
    if (i == best || i == second) continue;
    if (third == second || score(i) > score(third)) third = i;
  }
  first_ = anchorAt(best);
  second_ = anchorAt(second);
  third_ = anchorAt(third);
}

bool FoldedPhrase::matchesAt(const unsigned char* text) const {
  const std::array<unsigned char, 256>& classes = cp437FoldClasses();
  for (std::size_t i = 0; i < cp437_.size(); ++i)
    if (classes[text[i]] != static_cast<unsigned char>(cp437_[i])) return false;
  return true;
}

#if defined(__SSE2__)
namespace {

// One anchor's test, set up once: a bit for each of sixteen bytes in the anchor's class.
class AnchorTest {
 public:
  AnchorTest(bool letter, unsigned char byte, unsigned char other, bool rest, unsigned char cls)
      : letter_(letter),
        rest_(rest),
        cls_(cls),
        byte_(_mm_set1_epi8(static_cast<char>(byte))),
        other_(_mm_set1_epi8(static_cast<char>(other))),
        lowCase_(_mm_set1_epi8(letter ? 0x20 : 0)) {}

  // The members compared whole: ASCII letters either case, and up to two bytes.
  unsigned wholeBytes(__m128i x) const {
    __m128i hit =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(x, lowCase_), byte_), _mm_cmpeq_epi8(x, other_));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  }
  // Bytes of the upper half where the class has further members there; the line
  // separator, in every line of CP437 mail, is none of them.
  unsigned upperHalf(__m128i x) const {
    if (!rest_) return 0;
    auto high = static_cast<unsigned>(_mm_movemask_epi8(x));
    auto separators = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(kLineSeparator)))));
    return high & ~separators;
  }
  // Of those, the class's members, looked up.
  unsigned upperMembers(const unsigned char* at, unsigned high,
                        const std::array<unsigned char, 256>& classes) const {
    unsigned found = 0;
    for (; high; high &= high - 1) {
      int j = __builtin_ctz(high);
      if (classes[at[j]] == cls_) found |= 1u << j;
    }
    return found;
  }

 private:
  bool letter_, rest_;
  unsigned char cls_;
  __m128i byte_, other_, lowCase_;
};

}  // namespace
#endif

#if defined(__x86_64__)
namespace {

// The same test thirty-two bytes at a time, on processors that have AVX2.
struct WideAnchor {
  std::size_t offset;
  unsigned char byte, other, lowCase, cls;
  bool rest;
};

bool sameClasses(const unsigned char* text, std::string_view phrase,
                 const std::array<unsigned char, 256>& classes) {
  for (std::size_t i = 0; i < phrase.size(); ++i)
    if (classes[text[i]] != static_cast<unsigned char>(phrase[i])) return false;
  return true;
}

// The members of a class among 32 bytes: a small ASCII letter matches its capital too
// (one bit apart), any other class its one or two whole bytes.
template <bool Letter>
__attribute__((target("avx2"))) inline unsigned wholeMembers(__m256i x, __m256i lowCase,
                                                             __m256i byte, __m256i other) {
  if constexpr (Letter)
    return static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(x, lowCase), byte)));
  else
    return static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(x, byte), _mm256_cmpeq_epi8(x, other))));
}

// The first start below `starts` (32 at least; the text holds the phrase's length past
// each) where `phrase`'s classes stand, or npos.
template <bool LetterA, bool LetterB>
__attribute__((target("avx2"))) std::size_t wideScan(
    const unsigned char* text, std::size_t starts, const WideAnchor& a, const WideAnchor& b,
    std::string_view phrase, const std::array<unsigned char, 256>& classes) {
  const __m256i lowA = _mm256_set1_epi8(static_cast<char>(a.lowCase));
  const __m256i byteA = _mm256_set1_epi8(static_cast<char>(a.byte));
  const __m256i otherA = _mm256_set1_epi8(static_cast<char>(a.other));
  const __m256i lowB = _mm256_set1_epi8(static_cast<char>(b.lowCase));
  const __m256i byteB = _mm256_set1_epi8(static_cast<char>(b.byte));
  const __m256i otherB = _mm256_set1_epi8(static_cast<char>(b.other));
  const __m256i separator = _mm256_set1_epi8(static_cast<char>(kLineSeparator));
  auto members = [&](const unsigned char* at, unsigned high, unsigned char cls) {
    unsigned found = 0;
    for (; high; high &= high - 1) {
      int j = __builtin_ctz(high);
      if (classes[at[j]] == cls) found |= 1u << j;
    }
    return found;
  };
  for (std::size_t next = 0; next < starts; next += 32) {
    std::size_t q = std::min(next, starts - 32);  // the last step ends with the last start
    const unsigned char* atA = text + q + a.offset;
    const unsigned char* atB = text + q + b.offset;
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(atA));
    __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(atB));
    unsigned bitsA = wholeMembers<LetterA>(x, lowA, byteA, otherA);
    unsigned bitsB = wholeMembers<LetterB>(y, lowB, byteB, otherB);
    // Bytes of the upper half other than line separators, where a class has members
    // there.
    unsigned highA = 0, highB = 0;
    if (a.rest)
      highA = static_cast<unsigned>(_mm256_movemask_epi8(x)) &
              ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, separator)));
    if (b.rest)
      highB = static_cast<unsigned>(_mm256_movemask_epi8(y)) &
              ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(y, separator)));
    if (highA | highB) {
      bitsA |= members(atA, highA, a.cls);
      bitsB |= members(atB, highB, b.cls);
    }
    for (unsigned bits = bitsA & bitsB; bits; bits &= bits - 1) {
      std::size_t start = q + static_cast<std::size_t>(__builtin_ctz(bits));
      if (sameClasses(text + start, phrase, classes)) return start;
    }
  }
  return std::string_view::npos;
}

std::size_t wideScan(const unsigned char* text, std::size_t starts, const WideAnchor& a,
                     const WideAnchor& b, std::string_view phrase,
                     const std::array<unsigned char, 256>& classes, bool letterA, bool letterB) {
  if (letterA && letterB) return wideScan<true, true>(text, starts, a, b, phrase, classes);
  if (letterA) return wideScan<true, false>(text, starts, a, b, phrase, classes);
  if (letterB) return wideScan<false, true>(text, starts, a, b, phrase, classes);
  return wideScan<false, false>(text, starts, a, b, phrase, classes);
}

// The same 64 bytes at a time with AVX-512's byte masks, where the processor has them,
// and with a third anchor: common letters two apart ("t sp") are frequent enough in mail
// that two anchors leave many starts to compare.
__attribute__((target("avx512bw,avx512f"))) inline std::uint64_t widestMembers(
    const WideAnchor& a, const unsigned char* at, __m512i x, __m512i low, __m512i byte,
    __m512i other, __m512i separator, const std::array<unsigned char, 256>& classes) {
  // A letter's capital is one bit away; another class may have a second byte.
  std::uint64_t found = _mm512_cmpeq_epi8_mask(_mm512_or_si512(x, low), byte);
  if (a.lowCase == 0) found |= _mm512_cmpeq_epi8_mask(x, other);
  if (a.rest) {
    // Bytes of the upper half other than line separators: the class may have them.
    std::uint64_t high = _mm512_movepi8_mask(x) & ~_mm512_cmpeq_epi8_mask(x, separator);
    for (; high; high &= high - 1) {
      int j = __builtin_ctzll(high);
      if (classes[at[j]] == a.cls) found |= std::uint64_t{1} << j;
    }
  }
  return found;
}

__attribute__((target("avx512bw,avx512f"))) std::size_t widestScan(
    const unsigned char* text, std::size_t starts, const WideAnchor& a, const WideAnchor& b,
    const WideAnchor& c, std::string_view phrase, const std::array<unsigned char, 256>& classes) {
  const __m512i lowA = _mm512_set1_epi8(static_cast<char>(a.lowCase));
  const __m512i byteA = _mm512_set1_epi8(static_cast<char>(a.byte));
  const __m512i otherA = _mm512_set1_epi8(static_cast<char>(a.other));
  const __m512i lowB = _mm512_set1_epi8(static_cast<char>(b.lowCase));
  const __m512i byteB = _mm512_set1_epi8(static_cast<char>(b.byte));
  const __m512i otherB = _mm512_set1_epi8(static_cast<char>(b.other));
  const __m512i lowC = _mm512_set1_epi8(static_cast<char>(c.lowCase));
  const __m512i byteC = _mm512_set1_epi8(static_cast<char>(c.byte));
  const __m512i otherC = _mm512_set1_epi8(static_cast<char>(c.other));
  const __m512i separator = _mm512_set1_epi8(static_cast<char>(kLineSeparator));
  for (std::size_t next = 0; next < starts; next += 64) {
    std::size_t q = std::min(next, starts - 64);  // the last step ends with the last start
    const unsigned char* atA = text + q + a.offset;
    const unsigned char* atB = text + q + b.offset;
    const unsigned char* atC = text + q + c.offset;
    __m512i x = _mm512_loadu_si512(atA), y = _mm512_loadu_si512(atB), z = _mm512_loadu_si512(atC);
    std::uint64_t bits = widestMembers(a, atA, x, lowA, byteA, otherA, separator, classes) &
                         widestMembers(b, atB, y, lowB, byteB, otherB, separator, classes) &
                         widestMembers(c, atC, z, lowC, byteC, otherC, separator, classes);
    for (; bits; bits &= bits - 1) {
      std::size_t start = q + static_cast<std::size_t>(__builtin_ctzll(bits));
      if (sameClasses(text + start, phrase, classes)) return start;
    }
  }
  return std::string_view::npos;
}

bool hasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f");
  return has;
}

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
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
  auto testOf = [&](const Anchor& a) {
    return AnchorTest(a.letter, a.byte, a.letter ? a.byte : a.other, a.rest,
                      static_cast<unsigned char>(cp437_[a.offset]));
  };
  const AnchorTest first = testOf(first_), second = testOf(second_);
  // The starts below `starts` of `text`, sixteen at a time; the last step moves back so
  // it ends with the last start (looking again at a few), so no start is left over.
  // `starts` is 16 at least, or the text is padded to 16 past its last start.
  auto scan = [&](const unsigned char* text, std::size_t starts) -> std::size_t {
    for (std::size_t q = 0; q < starts; q += 16) {
      std::size_t step = starts >= 16 ? std::min(q, starts - 16) : 0;
      const unsigned char* at1 = text + step + first_.offset;
      const unsigned char* at2 = text + step + second_.offset;
      __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at1));
      __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at2));
      unsigned bits1 = first.wholeBytes(x1), bits2 = second.wholeBytes(x2);
      unsigned high1 = first.upperHalf(x1), high2 = second.upperHalf(x2);
      if (high1 | high2) {
        bits1 |= first.upperMembers(at1, high1, classes);
        bits2 |= second.upperMembers(at2, high2, classes);
      }
      unsigned bits = bits1 & bits2;
      if (starts < 16) bits &= (1u << starts) - 1;
      for (; bits; bits &= bits - 1) {
        std::size_t start = step + static_cast<std::size_t>(__builtin_ctz(bits));
        if (matchesAt(text + start)) return start;
      }
    }
    return std::string_view::npos;
  };
  std::size_t starts = n - k + 1;
#if defined(__x86_64__)
  if (hasAvx2() && starts >= 32) {
    auto wideOf = [&](const Anchor& a) {
      return WideAnchor{a.offset,
                        a.byte,
                        a.letter ? a.byte : a.other,
                        static_cast<unsigned char>(a.letter ? 0x20 : 0),
                        static_cast<unsigned char>(cp437_[a.offset]),
                        a.rest};
    };
    if (hasAvx512() && starts >= 64) {
      return widestScan(bytes, starts, wideOf(first_), wideOf(second_), wideOf(third_), cp437_,
                        classes);
    }
    return wideScan(bytes, starts, wideOf(first_), wideOf(second_), cp437_, classes, first_.letter,
                    second_.letter);
  }
#endif
  if (starts >= 16) return scan(bytes, starts);
  // A short text from a copy padded with a byte no phrase holds.
  constexpr std::size_t kRoom = 128;
  if (n + 16 <= kRoom) {
    unsigned char padded[kRoom];
    std::memcpy(padded, bytes, n);
    std::memset(padded + n, 0x01, kRoom - n);
    return scan(padded, starts);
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
