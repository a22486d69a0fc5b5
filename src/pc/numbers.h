// Numbers as the PC prints them and reads them back.
#pragma once

#include <cstddef>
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
long long numericValue(std::string_view text);
// The number a text starts with, as the PC reads a number item: sign, digits, a fraction
// and an exponent (E or D); 0 when the text does not start with a number.
double decimalValue(std::string_view text);

}  // namespace pc
