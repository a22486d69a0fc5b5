#include "pc/text/cp437_ascii.h"

#include <string_view>

namespace pc {

namespace {
// One row of sixteen codes per line; the printable ASCII range stands for itself.
constexpr std::string_view kControls =
    " oo*****#o#mfdd*"   // 0-15: faces, suits, bullets, gender signs, notes, sun
    "><|!PS-|^v><L-^v";  // 16-31: pointers, arrows, pilcrow, section sign
constexpr std::string_view kHighHalf =
    "CueaaaaceeeiiiAA"   // 128-143: accented letters
    "EaAooouuyOUcLYPf"   // 144-159: accented letters, currency signs
    "aiounNao?--%%!<>"   // 160-175: letters, ordinals, fractions, guillemets
    "###|++++++|+++++"   // 176-191: shades, box pieces
    "++++-++++++++=++"   // 192-207: box pieces
    "+++++++++++#####"   // 208-223: box pieces, blocks
    "aBGpSsutFOOd8fen"   // 224-239: Greek letters, infinity, intersection
    "=+><()/~o..vn2* ";  // 240-255: maths signs, degree, dots, square, blank
static_assert(kControls.size() == 32 && kHighHalf.size() == 128);

constexpr std::array<char, 256> buildTable() {
  std::array<char, 256> t{};
  for (int i = 0; i < 32; ++i) t[i] = kControls[i];
  for (int i = 32; i < 127; ++i) t[i] = static_cast<char>(i);
  t[127] = '^';  // the house glyph
  for (int i = 0; i < 128; ++i) t[128 + i] = kHighHalf[i];
  return t;
}
}  // namespace

const std::array<char, 256> kCp437ToAscii = buildTable();

}  // namespace pc
