#include "instaro/cp437_text.h"

#include "pc/text/cp437.h"

namespace instaro {

namespace {

// One code point from `text` at `pos`, moving `pos` past it; nothing when the bytes there
// are no well-formed UTF-8.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
  if ((lead & 0xC0) == 0x80 || lead > 0xF4 || pos + extra >= text.size()) return std::nullopt;
  char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(pos + k) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(pos + k) & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
  pos += extra + 1;
  return cp;
}

// Printable ASCII, or a character of the upper half of the code page (its last code, a
// fixed blank, aside).
std::optional<char> cp437Code(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<char>(cp);
  for (int code = 128; code < 255; ++code)
    if (pc::kCp437ToUnicode[code] == cp) return static_cast<char>(code);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> cp437FromUtf8(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    std::optional<char32_t> cp = nextCodePoint(text, pos);
    if (!cp) return std::nullopt;
    std::optional<char> code = cp437Code(*cp);
    if (!code) return std::nullopt;
    out += *code;
  }
  return out;
}

}  // namespace instaro
