#include "pc/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace pc {

std::string fieldNumber(long long n) {
  unsigned long long magnitude =
      n < 0 ? 0 - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  std::string text(1, n < 0 ? '-' : ' ');
  text += std::to_string(magnitude);
  return text;
}

std::string numberText(long long n) {
  return fieldNumber(n) + " ";
}

long long numericValue(std::string_view text) {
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
  long long v = static_cast<long long>(value);
  return negative ? -v : v;
}

double decimalValue(std::string_view text) {
  std::string clean;
  std::size_t i = 0;
  auto digits = [&] {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') clean += text[i++];
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
  digits();
  if (i < text.size() && text[i] == '.') {
    clean += text[i++];
    digits();
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string mantissa = clean;
    clean += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
    std::size_t before = clean.size();
    digits();
    if (clean.size() == before) clean = mantissa;
  }
  const char* first = clean.data();
  if (!clean.empty() && clean[0] == '+') ++first;
  double value = 0;
  auto [end, error] = std::from_chars(first, clean.data() + clean.size(), value);
  (void)end;
  return error == std::errc() && std::isfinite(value) ? value : 0;
}

}  // namespace pc
