// Letter case and blanks for CP437 text, by ASCII alone: the C library's case functions
// follow the locale, and under an 8-bit one they would turn CP437 letters and box pieces
// into other bytes.
#pragma once

#include <string>
#include <string_view>

namespace pc {

char upperAscii(char c);
char lowerAscii(char c);
std::string upperAscii(std::string_view text);
std::string lowerAscii(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// A key as the keyboard gives it: a typed character in capitals, '\0' for a special key.
char upperKey(std::string_view key);
// The same, keeping the key whole: a special key stays as it is.
std::string upperKeyText(std::string_view key);

// Blanks are spaces only: a CP437 text's other bytes are characters.
bool isBlank(std::string_view text);  // empty or all blanks
std::string trimBlanks(std::string_view text);
std::string trimLeft(std::string_view text);
std::string trimRight(std::string_view text);

}  // namespace pc
