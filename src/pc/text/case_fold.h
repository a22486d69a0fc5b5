// Letter case of CP437 text: small letters for comparing text without regard to case,
// and capitals for names and subjects shown in capitals. ASCII and the accented letters
// code page 437 has in both cases (ç Ç, ü Ü, é É, ä Ä, å Å, æ Æ, ö Ö, ñ Ñ) change; a small
// letter whose capital CP437 lacks (á, ó, ú, è ...) stays as it is. Nothing depends on
// the C locale, so a byte never changes meaning under an 8-bit locale.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pc {

namespace detail {
constexpr std::array<char, 256> foldTable() {
  std::array<char, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<char>(i);
  for (int c = 'A'; c <= 'Z'; ++c)
    t[static_cast<std::size_t>(c)] = static_cast<char>(c - 'A' + 'a');
  constexpr unsigned char pairs[][2] = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82},
                                        {0x92, 0x91}, {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}};
  for (const auto& p : pairs) t[p[0]] = static_cast<char>(p[1]);
  return t;
}
inline constexpr std::array<char, 256> kFoldTable = foldTable();

constexpr std::array<char, 256> upperTable() {
  std::array<char, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<char>(i);
  for (int c = 'a'; c <= 'z'; ++c)
    t[static_cast<std::size_t>(c)] = static_cast<char>(c - 'a' + 'A');
  for (int i = 128; i < 256; ++i) {
    auto lower = static_cast<unsigned char>(kFoldTable[static_cast<std::size_t>(i)]);
    if (lower != i) t[lower] = static_cast<char>(i);
  }
  return t;
}
inline constexpr std::array<char, 256> kUpperTable = upperTable();
}  // namespace detail

inline char foldCaseCp437(char c) {
  return detail::kFoldTable[static_cast<unsigned char>(c)];
}
std::string foldCaseCp437(std::string_view text);

inline char upperCp437(char c) {
  return detail::kUpperTable[static_cast<unsigned char>(c)];
}
std::string upperCp437(std::string_view text);

}  // namespace pc
