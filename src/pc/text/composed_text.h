// Decomposed accents composed: some senders write "é" as "e" and a combining acute
// (U+0301). A cell holds one character and CP437 has only composed letters, so text is
// composed the canonical way (as Unicode's NFC composes an NFD text) before it is laid
// out in cells or given look-alikes: "e" + U+0301 is "é", "ệ" is one letter whatever
// order its two marks came in, and a mark with no composed form stays a mark.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// The canonical combining class of a character (0 for a starter).
unsigned char combiningClass(char32_t cp);

// The character a starter and a following mark (or Hangul jamo) compose to, or 0.
char32_t composedPair(char32_t first, char32_t second);

// UTF-8 text with its decomposed sequences composed; invalid bytes pass unchanged. Text
// with no character at or past U+0300 comes back as it is, at the cost of one look.
std::string composedUtf8(std::string_view utf8);

}  // namespace pc
