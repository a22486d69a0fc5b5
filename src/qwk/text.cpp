#include "qwk/text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "pc/files/line_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qwk {

namespace {

void putConverted(char*& to, char c) {
  if (c == kLineSeparator) {
    *to++ = '\r';
    *to++ = '\n';
  } else {
    *to++ = c == '\0' ? ' ' : c;
  }
}

#if defined(__SSE2__)
void copy16(char* to, const char* from) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}

void copy64(char* to, const char* from) {
  copy16(to, from);
  copy16(to + 16, from + 16);
  copy16(to + 32, from + 32);
  copy16(to + 48, from + 48);
}

// Copies the last `count` bytes of the block, overlapping pieces where they do not fit
// whole: all of them go to the same shift, so the overlap writes the same bytes twice.
void copyRest(char* to, const char* from, std::size_t count) {
  if (count >= 32) {
    copy16(to, from);
    copy16(to + 16, from + 16);
    copy16(to + count - 32, from + count - 32);
    copy16(to + count - 16, from + count - 16);
  } else if (count >= 16) {
    copy16(to, from);
    copy16(to + count - 16, from + count - 16);
  } else if (count >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
  }
}

// The line separators and zero bytes of 16 bytes, one bit a byte.
std::uint64_t separatorsOrZeros16(const char* at) {
  const __m128i separator = _mm_set1_epi8(kLineSeparator), zero = _mm_setzero_si128();
  __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(piece, separator), _mm_cmpeq_epi8(piece, zero))));
}

// The same of 64 bytes.
std::uint64_t separatorsOrZeros(const char* at) {
  return separatorsOrZeros16(at) | separatorsOrZeros16(at + 16) << 16 |
         separatorsOrZeros16(at + 32) << 32 | separatorsOrZeros16(at + 48) << 48;
}
#endif

// The last block is mostly blanks: they are passed over eight at a time.
std::size_t trimmedEnd(const char* text, std::size_t size) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020;
  while (size >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text + size - 8, sizeof word);
    if (word != kBlanks) break;
    size -= 8;
  }
  while (size > 0 && text[size - 1] == ' ') --size;
  return size;
}

}  // namespace

bool isBlankBlock(std::string_view block) {
  for (char c : block)
    if (c != ' ' && c != '\0') return false;
  return true;
}

// Line separators are a few to a block and zero bytes rarer still. Sixty-four bytes are
// looked at together and copied whole; at each separator the rest of them is copied again
// one byte further on. The loads do not wait for where the last separator was, and no
// byte past the block is read.
char* convertInto(char* to, std::string_view block) {
  const char* at = block.data();
  const char* const end = at + block.size();
#if defined(__SSE2__)
  while (end - at >= 64) {
    const char* const piece = at;
    std::uint64_t found = separatorsOrZeros(piece);
    copy64(to, piece);
    while (found != 0) {
      const char* special = piece + std::countr_zero(found);
      found &= found - 1;
      to += special - at;
      at = special + 1;
      if (*special != kLineSeparator) {
        *to++ = ' ';  // a zero byte: the bytes after it stay where they are
        continue;
      }
      *to++ = '\r';
      *to++ = '\n';
      if (end - at >= 64)
        copy64(to, at);
      else
        copyRest(to, at, static_cast<std::size_t>(end - at));
    }
    to += piece + 64 - at;
    at = piece + 64;
  }
#endif
  while (at < end) putConverted(to, *at++);
  return to;
}

void appendConverted(std::string& out, std::string_view block) {
  std::size_t start = out.size();
  out.resize(start + kConvertedRoom * block.size() + 16);
  char* to = convertInto(out.data() + start, block);
  out.resize(static_cast<std::size_t>(to - out.data()));
}

void appendConverted(pc::TextBuffer& out, std::string_view block) {
  out.end(convertInto(out.room(kConvertedRoom * block.size()), block));
}

std::string convertBlock(std::string_view block) {
  std::string out;
  appendConverted(out, block);
  return out;
}

// The block is converted straight into `out`; where it begins is kept, so the end can
// still be trimmed.
template <typename Out>
void MessageText::addInto(Out& out, std::string_view block) {
  if (isBlankBlock(block)) return;
  heldAt_ = out.size();
  appendConverted(out, block);
  holding_ = true;
}

template <typename Out>
void MessageText::finishInto(Out& out) {
  if (!holding_) return;
  std::size_t kept = trimmedEnd(out.data() + heldAt_, out.size() - heldAt_) + heldAt_;
  // The break that ends the message goes; a message that stops without one keeps all
  // of its text.
  std::string_view text(out.data() + heldAt_, kept - heldAt_);
  if (text.ends_with("\r\n"))
    kept -= 2;
  else if (text.ends_with('\n') || text.ends_with('\r'))
    kept -= 1;
  if constexpr (std::is_same_v<Out, std::string>)
    out.resize(kept);
  else
    out.truncate(kept);
  out += "\r\n";
  holding_ = false;
}

void MessageText::addTo(std::string& out, std::string_view block) {
  addInto(out, block);
}
void MessageText::addTo(pc::TextBuffer& out, std::string_view block) {
  addInto(out, block);
}
// Blocks with text that follow one another are converted in one go, all but the last:
// that one is where the trimming at the end would begin.
void MessageText::addBlocksTo(pc::TextBuffer& out, std::string_view blocks, std::size_t blockSize) {
  while (!blocks.empty()) {
    std::size_t blank = 0;
    while (blank < blocks.size() && !isBlankBlock(blocks.substr(blank, blockSize)))
      blank += blockSize;
    if (blank > blockSize) {
      appendConverted(out, blocks.substr(0, blank - blockSize));
      addInto(out, blocks.substr(blank - blockSize, blockSize));
    } else if (blank > 0) {
      addInto(out, blocks.substr(0, blank));
    }
    blocks.remove_prefix(std::min(blocks.size(), blank + blockSize));
  }
}

void MessageText::finishTo(std::string& out) {
  finishInto(out);
}
void MessageText::finishTo(pc::TextBuffer& out) {
  finishInto(out);
}

std::string MessageText::add(std::string_view block) {
  if (isBlankBlock(block)) return {};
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

bool isKludgeLine(std::string_view line) {
  if (line.starts_with('\x01')) return true;
  if (!line.starts_with('@')) return false;
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  for (char c : line.substr(1, colon - 1))
    if (!(c >= 'A' && c <= 'Z') && c != '-') return false;
  return true;
}

}  // namespace qwk
