// The key legends under the text screens: brackets and words in colour 0 on 7, the key
// letters in colour 4, centred as a whole.
#pragma once

#include <string_view>
#include <vector>

#include "pc/terminal/screen.h"
#include "reader/shared/widgets/centre.h"

namespace reader {

// "<R>edisplay ■ <Q>uit" as pieces: each letter between "<" and ">" in the key colour.
std::vector<Piece> legendPieces(std::string_view text, int textColour = 0, int keyColour = 4,
                                int background = 7);

// Centres the legend on `row` and leaves colour 7 on 0 set.
void showLegend(pc::Screen& screen, int row, std::string_view text);

}  // namespace reader
