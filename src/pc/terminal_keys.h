// How a key read from the terminal becomes a key of the PC keyboard buffer.
#pragma once

#include <string>

namespace pc {

// `code` is what the wide-character read gave: a character, or (isFunctionKey) one of
// the terminal library's key codes. Returns the PC key: one byte, or a zero byte and a
// scan code; "" for keys the PC has no equivalent of.
std::string pcKeyFromTerminal(bool isFunctionKey, int code);

// The CP437 byte of a typed character; -1 when the code page has none.
int cp437FromTyped(char32_t ch);

}  // namespace pc
