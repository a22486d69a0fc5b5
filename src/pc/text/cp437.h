// Code page 437: the PC's 8-bit character set, which every screen text and packet uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// Unicode code point shown for each CP437 byte (0 and 255 show as a blank).
extern const std::array<char32_t, 256> kCp437ToUnicode;

// Unicode table as a compile-time constant, for the literal below.
namespace detail {
inline constexpr char32_t kHighHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

constexpr int cp437FromUnicode(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (kHighHalf[i] == cp) return 128 + i;
  return -1;
}

template <std::size_t N>
struct Utf8Text {
  char bytes[N]{};
  consteval Utf8Text(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
  constexpr char32_t decode(std::size_t& i) const {
    auto b = static_cast<unsigned char>(bytes[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(bytes[++i]) & 0x3F);
    ++i;
    return cp;
  }
  constexpr std::size_t glyphCount() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < N;) {
      decode(i);
      ++n;
    }
    return n;
  }
};

template <Utf8Text S>
struct Cp437Literal {
  static constexpr std::size_t kSize = S.glyphCount();
  // constexpr, not consteval: clang 14 rejects consteval calls in a static member initialiser;
  // kBytes being constexpr still forces the conversion to happen at compile time.
  static constexpr std::array<char, kSize + 1> build() {
    std::array<char, kSize + 1> out{};
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < sizeof(S.bytes);) {
      int code = cp437FromUnicode(S.decode(i));
      if (code < 0) throw "character has no CP437 code";  // stops compilation
      out[n++] = static_cast<char>(code);
    }
    return out;
  }
  static constexpr std::array<char, kSize + 1> kBytes = build();
};
}  // namespace detail

// "(<┘)Next ■ (R)eply"_cp is the CP437 byte string of the text, converted at compile time.
template <detail::Utf8Text S>
constexpr std::string_view operator""_cp() {
  return {detail::Cp437Literal<S>::kBytes.data(), detail::Cp437Literal<S>::kSize};
}

// A run of one CP437 byte, such as 68 times 205 for a box edge.
inline std::string repeat(int count, unsigned char code) {
  return std::string(count > 0 ? static_cast<std::size_t>(count) : 0, static_cast<char>(code));
}

// Appends the UTF-8 bytes of a code point.
void appendUtf8(std::string& out, char32_t cp);

// UTF-8 text of CP437 bytes, for the terminal and for test messages.
std::string cp437ToUtf8(std::string_view bytes);

// A letter of the upper half: the accented letters and the sharp s.
constexpr bool isAccentedLetter(unsigned char code) {
  return (code >= 128 && code <= 154) || (code >= 160 && code <= 165) || code == 225;
}

}  // namespace pc
