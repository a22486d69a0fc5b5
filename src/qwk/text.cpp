#include "qwk/text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "pc/line_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qwk {

namespace {

// A block that converts to nothing but blanks: blanks and zero bytes alone.
bool isBlank(std::string_view block) {
  return block.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

// The high bit of each of the eight bytes of `word` that is a line separator or a zero
// byte: exact for the first such byte (a borrow may mark some bytes after it too).
std::uint64_t separatorsOrZeros(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  std::uint64_t separators = word ^ (kOnes * static_cast<unsigned char>(kLineSeparator));
  return (((word - kOnes) & ~word) | ((separators - kOnes) & ~separators)) & kHighs;
}

void putConverted(char*& to, char c) {
  if (c == kLineSeparator) {
    *to++ = '\r';
    *to++ = '\n';
  } else {
    *to++ = c == '\0' ? ' ' : c;
  }
}

}  // namespace

// Line separators are a few to a block and zero bytes rarer still: the block is taken
// sixteen bytes at a time where the processor compares so many at once (eight where it
// does not), each piece copied whole up to the first of them.
void appendConverted(std::string& out, std::string_view block) {
  std::size_t start = out.size();
  out.resize(start + 2 * block.size() + 16);  // every byte a separator at most, and a piece
  char* to = out.data() + start;
  const char* at = block.data();
  const char* const end = at + block.size();
#if defined(__SSE2__)
  const __m128i separator = _mm_set1_epi8(kLineSeparator), zero = _mm_setzero_si128();
  while (end - at >= 16) {
    __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), piece);
    auto found = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(piece, separator), _mm_cmpeq_epi8(piece, zero))));
    if (found == 0) {
      to += 16;
      at += 16;
      continue;
    }
    auto before = static_cast<std::size_t>(std::countr_zero(found));
    to += before;
    at += before;
    putConverted(to, *at++);
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    while (end - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      std::memcpy(to, &word, sizeof word);
      std::uint64_t found = separatorsOrZeros(word);
      if (found == 0) {
        to += 8;
        at += 8;
        continue;
      }
      auto before = static_cast<std::size_t>(std::countr_zero(found) / 8);
      to += before;
      at += before;
      putConverted(to, *at++);
    }
  }
  while (at < end) putConverted(to, *at++);
  out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string convertBlock(std::string_view block) {
  std::string out;
  appendConverted(out, block);
  return out;
}

// The block is converted straight into `out`; where it begins is kept, so the end can
// still be trimmed.
void MessageText::addTo(std::string& out, std::string_view block) {
  if (isBlank(block)) return;
  heldAt_ = out.size();
  appendConverted(out, block);
  holding_ = true;
}

void MessageText::finishTo(std::string& out) {
  if (!holding_) return;
  std::size_t kept = out.size();
  while (kept > heldAt_ && out[kept - 1] == ' ') --kept;
  // The break that ends the message goes; a message that stops without one keeps all
  // of its text.
  std::string_view text(out.data() + heldAt_, kept - heldAt_);
  if (text.ends_with("\r\n"))
    kept -= 2;
  else if (text.ends_with('\n') || text.ends_with('\r'))
    kept -= 1;
  out.resize(kept);
  out += "\r\n";
  holding_ = false;
}

std::string MessageText::add(std::string_view block) {
  if (isBlank(block)) return {};
  std::string ready = std::move(held_);
  held_.clear();
  addTo(held_, block);
  return ready;
}

std::string MessageText::finish() {
  std::string last = std::move(held_);
  held_.clear();
  finishTo(last);
  return last;
}

std::string messageText(const std::vector<std::string>& blocks) {
  MessageText text;
  std::string out;
  for (const std::string& block : blocks) text.addTo(out, block);
  text.finishTo(out);
  return out;
}

std::vector<std::string> messageLines(const std::vector<std::string>& blocks) {
  return pc::files::splitLines(messageText(blocks));
}

}  // namespace qwk
