// Typed text (UTF-8, as the terminal gives it) in the packets' character set, and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace instaro {

// The code page 437 bytes of a UTF-8 text of printable characters; nothing when a
// character has no code there or the text is not valid UTF-8.
std::optional<std::string> cp437FromUtf8(std::string_view text);

}  // namespace instaro
