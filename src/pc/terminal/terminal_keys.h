// How a key read from the terminal becomes a key of the PC keyboard buffer.
#pragma once

#include <string>

namespace pc {

// `code` is what the wide-character read gave: a character, or (isFunctionKey) one of
// the terminal library's key codes. Returns the PC key: one byte, or a zero byte and a
// scan code; "" for keys the PC has no equivalent of.
std::string pcKeyFromTerminal(bool isFunctionKey, int code);

// The CP437 byte of a typed character, or of its look-alike, or '?'; -1 for a
// character that takes no room (a zero-width space).
int cp437FromTyped(char32_t ch);

}  // namespace pc
