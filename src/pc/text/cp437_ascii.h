// Plain ASCII stand-ins for the CP437 glyphs, for terminals whose locale cannot show
// Unicode: box pieces become + - = |, blocks #, accented letters their base letter.
#pragma once

#include <array>

namespace pc {

// A printable ASCII character (32-126) for every CP437 byte.
extern const std::array<char, 256> kCp437ToAscii;

}  // namespace pc
