/*
 * Finds a phrase in CP437 or UTF-8 text regardless of case and of the other differences the fold
 * table removes. The FoldedPhrase constructor folds the phrase once, into UTF-8 and, where its
 * characters allow, into a string of byte classes: bytes that fold to the same character share a
 * class. The CP437 search looks for three chosen letters of the phrase, its anchors, in many
 * places at once and compares the whole phrase only where the three line up. The UTF-8 search
 * folds the text and maps the hit back to an offset in the original.
 */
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

// Gives each byte the CP437 code of its folded character as its class, so A and a both get a.
// Where that character has no code, the lowest byte with the same fold lends its class.
std::array<unsigned char, 256> buildClasses() {
  std::array<unsigned char, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    char32_t folded = foldedCharacter(unicodeOfCp437(static_cast<unsigned char>(b)));
    std::optional<std::uint8_t> own = cp437Byte(folded);
    if (folded == U'\n') own = '\n';
    // A character whose own code is the separator's may not use it, or it would match line ends.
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
  // The place in this string gives 1 for e up to 26 for z; a digit's 20 ranks with b, and the 27
  // of an upper-half class comes above z.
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
      // A fold of 0 means the character is dropped: it adds no bytes and, below, no offsets.
      if (char32_t folded = foldedCharacter(*cp)) appendUtf8(out, folded);
    } else {
      // Broken UTF-8 becomes U+FFFD here as in the FoldedPhrase constructor, so the two sides
      // still compare.
      appendUtf8(out, 0xFFFD);
    }
    // Fills just the new slots: a character at offset 5 that folds to two bytes adds 5 twice.
    // starts has to match out in length before the call, and offsets have to fit in 32 bits.
    if (starts) starts->resize(out.size(), start);
  }
}

}  // namespace

char32_t foldedCharacter(char32_t cp) {
  if (cp < 0x80) return cp >= U'A' && cp <= U'Z' ? cp + 32 : cp;
  const unicode::Fold* end = unicode::kFolds + unicode::kFoldCount;
  // The search needs kFolds sorted by from. It stops at the first entry not below cp, which may be
  // a later character's or the end, so the entry is checked before use.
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
  // Room for four bytes per input byte, because each step below copies four whatever the real
  // size.
  out.resize(cp437.size() * 4);
  std::size_t at = 0;
  for (char c : cp437) {
    const Folded& f = kFolded[static_cast<unsigned char>(c)];
    // A copy of fixed length, then a step by the true size, so the next copy overwrites the
    // surplus: AB writes a at 0 and b at 1, and the final cut leaves two bytes.
    std::memcpy(out.data() + at, f.bytes, 4);
    at += f.size;
  }
  out.resize(at);
  return out;
}

// Folds the phrase into utf8_ and cp437_ side by side. One character without a class empties
// cp437_, after which findInCp437 finds nothing and only findInUtf8 can match.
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
    // Control characters, line feed among them, are refused a class by this step, as is the
    // character whose code is the separator.
    if (own && *own != kLineSeparator && folded >= U' ') cls = classes[*own];
    // Mirrors the fallback in buildClasses: a folded character with no code of its own may still
    // be what an upper-half byte folds to.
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

// Describes how a scan recognises the class at offset: up to two direct byte comparisons, and a
// table look-up of upper-half bytes when rest is set. The class came from the table, so it has at
// least one member.
FoldedPhrase::Anchor FoldedPhrase::anchorAt(std::size_t offset) const {
  const std::array<unsigned char, 256>& classes = cp437FoldClasses();
  auto cls = static_cast<unsigned char>(cp437_[offset]);
  Anchor a;
  a.offset = offset;
  a.cls = cls;
  std::vector<unsigned char> members;
  for (int b = 0; b < 256; ++b)
    if (classes[b] == cls) members.push_back(static_cast<unsigned char>(b));
  if (cls >= 'a' && cls <= 'z') {
    // OR-ing 0x20 turns B (0x42) into b (0x62), and no other byte but b itself gives b, so one
    // comparison covers both cases; accented members are left to rest.
    a.low = 0x20;
    a.byte = a.other = cls;
    a.rest = std::any_of(members.begin(), members.end(), [](unsigned char b) { return b >= 0x80; });
    return a;
  }
  a.byte = members[0];
  a.other = members.size() > 1 ? members[1] : members[0];
  a.rest = members.size() > 2;  // members come in order: what is left is of the upper half
  return a;
}

// Three of the phrase's rarest letters (fewer in a shorter one: an anchor may repeat).
// Letters of one word come together ("b", "r" and "d" of "board"), letters of two words
// side by side seldom: so each anchor after the first is taken from a word the others are
// not in, where the phrase has one.
void FoldedPhrase::chooseAnchors() {
  std::size_t k = cp437_.size();
  if (k == 0) return;
  // A score is twice the rarity, less 8 where rest is set: rarity 13 with it scores 18, no better
  // than rarity 9 without.
  std::vector<int> score(k), word(k);
  for (std::size_t i = 0, words = 0; i < k; ++i) {
    auto cls = static_cast<unsigned char>(cp437_[i]);
    // A blank raises the count first and so belongs to the word after it.
    if (cls == ' ' || cls == '\n') ++words;
    word[i] = static_cast<int>(words);
    // A class with members in the upper half costs a look-up where such bytes are.
    score[i] = rarity(cls) * 2 - (anchorAt(i).rest ? 8 : 0);
  }
  auto rarest = [&](auto allowed) -> std::optional<std::size_t> {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < k; ++i)
      if (allowed(i) && (!best || score[i] > score[*best])) best = i;
    return best;
  };
  std::size_t first = *rarest([](std::size_t) { return true; });
  auto otherThanFirst = [&](std::size_t i) { return i != first && cp437_[i] != cp437_[first]; };
  // Tries in turn another class in another word, another class anywhere, another place, and at
  // last the first anchor again, so a phrase of one letter still gets three.
  std::size_t second = rarest([&](std::size_t i) {
                         return otherThanFirst(i) && word[i] != word[first];
                       }).value_or(rarest(otherThanFirst).value_or(rarest([&](std::size_t i) {
                                                                     return i != first;
                                                                   }).value_or(first)));
  auto apart = [&](std::size_t i) { return i != first && i != second; };
  // In "the board", if b, h and d have no upper-half members, b (40) is first at offset 4 and h
  // (16) second, from the other word; with no third word to draw on, d (20) at offset 8 comes
  // third.
  std::size_t third = rarest([&](std::size_t i) {
                        return apart(i) && word[i] != word[first] && word[i] != word[second];
                      }).value_or(rarest(apart).value_or(second));
  anchors_ = {anchorAt(first), anchorAt(second), anchorAt(third)};
  plainAnchors_ = std::all_of(anchors_.begin(), anchors_.end(),
                              [](const Anchor& a) { return a.other == a.byte && !a.rest; });
}

bool FoldedPhrase::matchesAt(const unsigned char* text) const {
  const std::array<unsigned char, 256>& classes = cp437FoldClasses();
  for (std::size_t i = 0; i < cp437_.size(); ++i)
    if (classes[text[i]] != static_cast<unsigned char>(cp437_[i])) return false;
  return true;
}

namespace {
using Anchor = FoldedPhrase::Anchor;
using Anchors = std::array<Anchor, 3>;
}  // namespace

#if defined(__x86_64__)
namespace {

// The scan, written once for every vector width: `Lanes` says, for 64 bytes, which hold a
// given byte once OR-ed with `low` (0x20 makes a small ASCII letter match its capital),
// and which are of the upper half but no line separator. The widths differ only there;
// each entry below is compiled for its processor with everything inlined into it.
struct Lanes64 {
  // Bit j of the result answers for the byte at at + j, in this and the other two widths, so
  // scanAnchors can combine masks without knowing the width.
  __attribute__((target("avx512bw,avx512f"))) static std::uint64_t equal(const unsigned char* at,
                                                                         unsigned char low,
                                                                         unsigned char byte) {
    __m512i x = _mm512_loadu_si512(at);
    return _mm512_cmpeq_epi8_mask(_mm512_or_si512(x, _mm512_set1_epi8(static_cast<char>(low))),
                                  _mm512_set1_epi8(static_cast<char>(byte)));
  }
  // The top bit of a byte marks the upper half; the separator has it too but stands for a line
  // end, so it is masked out.
  __attribute__((target("avx512bw,avx512f"))) static std::uint64_t upper(const unsigned char* at) {
    __m512i x = _mm512_loadu_si512(at);
    return _mm512_movepi8_mask(x) &
           ~_mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(static_cast<char>(kLineSeparator)));
  }
};

struct Lanes32 {
  __attribute__((target("avx2"))) static std::uint32_t half(const unsigned char* at,
                                                            unsigned char low, unsigned char byte) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i hit = _mm256_cmpeq_epi8(_mm256_or_si256(x, _mm256_set1_epi8(static_cast<char>(low))),
                                    _mm256_set1_epi8(static_cast<char>(byte)));
    // Made unsigned before the caller widens it: as an int, a hit on byte 31 would spread its sign
    // over the upper 32 bits.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
  }
  __attribute__((target("avx2"))) static std::uint64_t equal(const unsigned char* at,
                                                             unsigned char low,
                                                             unsigned char byte) {
    return half(at, low, byte) | std::uint64_t{half(at + 32, low, byte)} << 32;
  }
  __attribute__((target("avx2"))) static std::uint32_t upperHalf(const unsigned char* at) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i separator = _mm256_set1_epi8(static_cast<char>(kLineSeparator));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(x)) &
           ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, separator)));
  }
  __attribute__((target("avx2"))) static std::uint64_t upper(const unsigned char* at) {
    return upperHalf(at) | std::uint64_t{upperHalf(at + 32)} << 32;
  }
};

// SSE2 belongs to x86-64 itself, so these functions need no target attribute and serve where
// neither AVX test passes.
struct Lanes16 {
  static std::uint64_t quarter(const unsigned char* at, unsigned char low, unsigned char byte) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i hit = _mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(static_cast<char>(low))),
                                 _mm_set1_epi8(static_cast<char>(byte)));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit)));
  }
  static std::uint64_t equal(const unsigned char* at, unsigned char low, unsigned char byte) {
    return quarter(at, low, byte) | quarter(at + 16, low, byte) << 16 |
           quarter(at + 32, low, byte) << 32 | quarter(at + 48, low, byte) << 48;
  }
  static std::uint64_t upperQuarter(const unsigned char* at) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i separator = _mm_set1_epi8(static_cast<char>(kLineSeparator));
    // The inversion sets bits 16 to 31 as well; the 16-bit mask on the left clears them, so the
    // four quarters do not overlap.
    return static_cast<unsigned>(_mm_movemask_epi8(x)) &
           ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, separator)));
  }
  static std::uint64_t upper(const unsigned char* at) {
    return upperQuarter(at) | upperQuarter(at + 16) << 16 | upperQuarter(at + 32) << 32 |
           upperQuarter(at + 48) << 48;
  }
};

bool sameClasses(const unsigned char* text, std::string_view phrase,
                 const std::array<unsigned char, 256>& classes) {
  for (std::size_t i = 0; i < phrase.size(); ++i)
    if (classes[text[i]] != static_cast<unsigned char>(phrase[i])) return false;
  return true;
}

// The members of an anchor's class among the 64 bytes from `at`. `Plain`: every anchor is
// an ASCII letter or a lone byte, with no members in the upper half.
template <typename Lanes, bool Plain>
std::uint64_t anchorMembers(const unsigned char* at, const Anchor& a,
                            const std::array<unsigned char, 256>& classes) {
  std::uint64_t found = Lanes::equal(at, a.low, a.byte);
  if constexpr (!Plain) {
    if (a.other != a.byte) found |= Lanes::equal(at, 0, a.other);
    if (a.rest)
      for (std::uint64_t high = Lanes::upper(at); high; high &= high - 1) {
        int j = __builtin_ctzll(high);
        if (classes[at[j]] == a.cls) found |= std::uint64_t{1} << j;
      }
  }
  return found;
}

// The first start below `starts` (64 at least; the text holds the phrase past each) where
// the phrase's classes stand, or npos: 64 starts a step, the last step moved back so it
// ends with the last start.
template <typename Lanes, bool Plain>
std::size_t scanAnchors(const unsigned char* text, std::size_t starts, const Anchors& anchors,
                        std::string_view phrase, const std::array<unsigned char, 256>& classes) {
  const Anchor &a = anchors[0], &b = anchors[1], &c = anchors[2];
  // With 100 starts the steps cover 0 to 63 and then 36 to 99; retesting 36 to 63 changes nothing,
  // since they have already failed. Fewer than 64 starts would make starts - 64 wrap round.
  for (std::size_t next = 0; next < starts; next += 64) {
    std::size_t q = std::min(next, starts - 64);
    // Each load is shifted by its anchor's offset, so bit j in the three masks speaks of the same
    // start, q + j. The furthest byte read is the last start plus the offset, still inside the
    // text because the offset is below the phrase's length.
    std::uint64_t bits = anchorMembers<Lanes, Plain>(text + q + a.offset, a, classes) &
                         anchorMembers<Lanes, Plain>(text + q + b.offset, b, classes) &
                         anchorMembers<Lanes, Plain>(text + q + c.offset, c, classes);
    for (; bits; bits &= bits - 1) {
      std::size_t start = q + static_cast<std::size_t>(__builtin_ctzll(bits));
      if (sameClasses(text + start, phrase, classes)) return start;
    }
  }
  return std::string_view::npos;
}

template <typename Lanes>
std::size_t scanWith(const unsigned char* text, std::size_t starts, const Anchors& anchors,
                     bool plain, std::string_view phrase,
                     const std::array<unsigned char, 256>& classes) {
  return plain ? scanAnchors<Lanes, true>(text, starts, anchors, phrase, classes)
               : scanAnchors<Lanes, false>(text, starts, anchors, phrase, classes);
}

__attribute__((target("avx512bw,avx512f"), flatten)) std::size_t scan64(
    const unsigned char* text, std::size_t starts, const Anchors& anchors, bool plain,
    std::string_view phrase, const std::array<unsigned char, 256>& classes) {
  return scanWith<Lanes64>(text, starts, anchors, plain, phrase, classes);
}

__attribute__((target("avx2"), flatten)) std::size_t scan32(
    const unsigned char* text, std::size_t starts, const Anchors& anchors, bool plain,
    std::string_view phrase, const std::array<unsigned char, 256>& classes) {
  return scanWith<Lanes32>(text, starts, anchors, plain, phrase, classes);
}

__attribute__((flatten)) std::size_t scan16(const unsigned char* text, std::size_t starts,
                                            const Anchors& anchors, bool plain,
                                            std::string_view phrase,
                                            const std::array<unsigned char, 256>& classes) {
  return scanWith<Lanes16>(text, starts, anchors, plain, phrase, classes);
}

using Scan = std::size_t (*)(const unsigned char*, std::size_t, const Anchors&, bool,
                             std::string_view, const std::array<unsigned char, 256>&);

bool hasAvx512() {
  // Lanes64 takes its byte comparisons from BW and its loads and ORs from F, so both have to be
  // there; the answer is kept for later calls.
  static const bool has = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f");
  return has;
}

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace
#endif

bool FoldedPhrase::processorRuns(Width width) {
#if defined(__x86_64__)
  if (width == Width::kBytes64) return hasAvx512();
  if (width == Width::kBytes32) return hasAvx2();
  return true;
#else
  return width == Width::kWidest || width == Width::kByteByByte;
#endif
}

// Returns the lowest matching offset, or npos. A width other than kWidest is taken as given, so it
// has to be one that processorRuns accepts.
std::size_t FoldedPhrase::findInCp437(std::string_view text, Width width) const {
  std::size_t k = cp437_.size();
  if (k == 0 || text.size() < k) return std::string_view::npos;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t starts = text.size() - k + 1;
#if defined(__x86_64__)
  if (width == Width::kWidest)
    width = hasAvx512() ? Width::kBytes64 : hasAvx2() ? Width::kBytes32 : Width::kBytes16;
  Scan scan = width == Width::kBytes64   ? scan64
              : width == Width::kBytes32 ? scan32
              : width == Width::kBytes16 ? scan16
                                         : nullptr;
  // Texts with fewer starts, and kByteByByte, which has no scan, go on to the plain loop below.
  if (scan && starts >= 64)
    return scan(bytes, starts, anchors_, plainAnchors_, cp437_, cp437FoldClasses());
#else
  (void)width;  // byte by byte is the only scan here
#endif
  for (std::size_t p = 0; p < starts; ++p)
    if (matchesAt(bytes + p)) return p;
  return std::string_view::npos;
}

std::size_t FoldedPhrase::findInUtf8(std::string_view text) const {
  // Without this an empty phrase would be found at 0 in an empty text, where starts has no entry.
  if (utf8_.empty()) return std::string_view::npos;
  std::string folded;
  folded.reserve(text.size());
  std::vector<std::uint32_t> starts;
  starts.reserve(text.size());
  foldUtf8Into(text, folded, &starts);
  // Both sides are UTF-8, in which a match cannot begin inside a character.
  std::size_t at = folded.find(utf8_);
  return at == std::string::npos ? std::string_view::npos : starts[at];
}

}  // namespace pc
