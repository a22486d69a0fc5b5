// The screen drawn plain, for a screen reader or a braille display that reads it: the
// glyphs that only decorate (blocks, shades, box lines, the small square between
// choices, the row of infinity signs under a header) are shown as blanks, so what is
// read out is words.
#pragma once

namespace pc {

inline constexpr unsigned char kSmallSquare = 254;
inline constexpr unsigned char kInfinity = 236;

inline constexpr bool isDecorationGlyph(unsigned char ch) {
  // 176 to 223: the shades, the box lines and the blocks.
  return (ch >= 176 && ch <= 223) || ch == kSmallSquare || ch == kInfinity;
}

}  // namespace pc
