/*
 * Writes integers as a sign position, digits and a trailing blank, and reads decimal text back as
 * a double. fieldNumber and numberText both go through numberTextIn, which fills the caller's
 * array, so the view it returns lasts only as long as that array.
 */
#include "pc/text/numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace pc {

std::string fieldNumber(long long n) {
  char room[kNumberTextRoom];
  std::string_view text = numberTextIn(room, n);
  return std::string(text.substr(0, text.size() - 1));
}

std::string numberText(long long n) {
  char room[kNumberTextRoom];
  return std::string(numberTextIn(room, n));
}

std::string_view numberTextIn(char (&room)[kNumberTextRoom], long long n) {
  // Negated as unsigned, because -n would overflow for the lowest long long; its magnitude,
  // 9223372036854775808, fits here.
  unsigned long long magnitude =
      n < 0 ? 0 - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  room[0] = n < 0 ? '-' : ' ';
  char* end = std::to_chars(room + 1, room + kNumberTextRoom - 1, magnitude).ptr;
  *end++ = ' ';
  return std::string_view(room, static_cast<std::size_t>(end - room));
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
    // A D exponent becomes e, so 1D3 reads as 1000; with no digits after it, as in 5E+, the
    // mantissa alone counts.
    std::string mantissa = clean;
    clean += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean += text[i++];
    std::size_t before = clean.size();
    digits();
    if (clean.size() == before) clean = mantissa;
  }
  // Read in the C locale whatever the user's is; not by std::from_chars, whose doubles
  // bring the maths library into every program that reads zoravel.cfg.
  static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", locale_t{});
  char* end = nullptr;
  errno = 0;
  double value = ::strtod_l(clean.c_str(), &end, plain);
  // Text without a number and a value out of range, such as 1E999, both end as 0.
  bool whole = end == clean.c_str() + clean.size() && end != clean.c_str() && errno == 0;
  return whole && std::isfinite(value) ? value : 0;
}

}  // namespace pc
