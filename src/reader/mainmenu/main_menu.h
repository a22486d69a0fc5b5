// The main menu screen: a box in the work area with the fifteen command keys. It only
// draws; the key loop belongs to the reader's top level.
#pragma once

#include <string_view>
#include <vector>

#include "pc/machine.h"
#include "reader/shared/widgets/centre.h"

namespace reader {

void drawMainMenu(pc::Machine& machine);
// Says the menu's title, and its keys unless the user has heard them this run.
void sayMainMenu(pc::Machine& machine, bool heardBefore);

// A command row split into coloured pieces: words and parentheses in colour 0, the
// letters inside parentheses in colour 4, each "■ " separator in colour 1.
std::vector<Piece> commandRowPieces(std::string_view text);

}  // namespace reader
