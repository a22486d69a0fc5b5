#include "reader/shared/widgets/screen_frame.h"

#include "pc/product.h"
#include "pc/text/cp437.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/credits.h"

namespace reader {

namespace {

constexpr unsigned char kBlock = 219;
constexpr int kFrameColour = 1;
constexpr int kBannerBackground = 11;

void drawFrame(pc::Screen& screen) {
  screen.setForeground(kFrameColour);
  screen.locate(1, 1);
  screen.print(pc::repeat(80, kBlock));
  for (int row = 2; row <= 10; ++row) {
    screen.locate(row, 1);
    screen.print(pc::repeat(2, kBlock));
    screen.locate(row, 79);
    screen.print(pc::repeat(2, kBlock));
  }
}

void drawBannerTexts(pc::Screen& screen) {
  screen.locate(3, 8);
  printPieces(screen, {{"ORLANDA SOFTWARE'S ", 15},
                       {" * ZORAVEL (tm) * ", 5},
                       {" ROBOTIC E-MAIL READER " + std::string(pc::product::kVersion), 15}});
  screen.locate(5, 22);
  printPieces(screen, {{kAuthorCredit, 8}});
  screen.locate(7, 29);
  printPieces(screen, {{"ANOTHER PROGRAM FROM:", 4}});
  screen.locate(9, 12);
  printPieces(screen, {{"The ORLANDA PROJECT...the Next GeneratioN", 1},
                       {std::string(" ") + kMakerBbsPhone, 14}});
}

}  // namespace

void drawTitleBanner(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  screen.setWindow(1, 12);
  screen.setBackground(kBannerBackground);
  screen.clear();
  drawFrame(screen);
  drawBannerTexts(screen);
  // The bottom bar closes the frame; other screens write short legends over it.
  screen.setColor(kFrameColour, kBannerBackground);
  screen.locate(11, 1);
  screen.print(pc::repeat(80, kBlock));
  screen.setWindow(kWorkAreaTop, kWorkAreaBottom);
  screen.setColor(0, 7);
  screen.clear();
}

std::string topLineText() {
  return std::string("ORLANDA SOFTWARE * ZORAVEL (tm) * ") + kMakerBbsPhone + " <BBS>";
}

void drawTopLine(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  screen.setWindow(1, 2);
  screen.setColor(1, 7);
  screen.clear();
  printCentred(screen, 1, topLineText());
}

}  // namespace reader
