#include "reader/listings/legend.h"

namespace reader {

std::vector<Piece> legendPieces(std::string_view text, int textColour, int keyColour,
                                int background) {
  std::vector<Piece> pieces;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t open = text.find('<', pos);
    std::size_t close = open == std::string_view::npos ? open : text.find('>', open + 1);
    if (close == std::string_view::npos) {
      pieces.push_back({std::string(text.substr(pos)), textColour, background});
      break;
    }
    pieces.push_back({std::string(text.substr(pos, open + 1 - pos)), textColour, background});
    pieces.push_back({std::string(text.substr(open + 1, close - open - 1)), keyColour, background});
    pos = close;
  }
  return pieces;
}

void showLegend(pc::Screen& screen, int row, std::string_view text) {
  printCentred(screen, row, legendPieces(text));
  screen.setColor(7, 0);
}

}  // namespace reader
