// Numbers as the PC prints them and reads them back.
#pragma once

#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// " 5 " or "-5 ": a sign position, the digits and one trailing blank.
std::string numberText(long long n);
// The same written into `room`, for text put together in bulk without a string a number.
inline constexpr std::size_t kNumberTextRoom = 24;
std::string_view numberTextIn(char (&room)[kNumberTextRoom], long long n);
// " 5" or "-5": the same without the trailing blank, for fixed fields.
std::string fieldNumber(long long n);
// The decimal value at the start of a text: leading blanks skipped, an optional sign,
// digits up to the first character that is not one; 0 when it starts with no number.
// Inline: a walk over a packet reads two of every header.
inline long long numericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  unsigned long long value = 0;
  constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > kMax) value = kMax;
  }
  auto v = static_cast<long long>(value);
  return negative ? -v : v;
}
// The number a text starts with, as the PC reads a number item: sign, digits, a fraction
// and an exponent (E or D); 0 when the text does not start with a number.
double decimalValue(std::string_view text);
// A text that is a decimal number and nothing else (no blank, no sign for an unsigned T),
// as a protocol or a file of ours writes one; empty when it is not, or does not fit in T.
template <class T>
std::optional<T> wholeNumber(std::string_view text) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace pc
