#include <gtest/gtest.h>

#include "reader/mainmenu/main_menu.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/credits.h"
#include "reader/shared/widgets/screen_frame.h"
#include "support/headless.h"

namespace {

using testing_support::CellsAre;
using testing_support::HeadlessMachine;
using testing_support::TextAt;

constexpr int kBlock = 219;
constexpr int kBlank = ' ';

TEST(CentreColumn, HalvesGoToTheEvenNeighbour) {
  struct Case {
    int length, column;
  };
  for (Case c : {Case{0, 40},
                 {22, 29},
                 {34, 23},
                 {40, 20},
                 {54, 13},
                 {64, 8},
                 {80, 0},
                 {21, 30},
                 {23, 28},
                 {25, 28},
                 {27, 26},
                 {1, 40},
                 {3, 38},
                 {79, 0},
                 {81, 0}})
    EXPECT_EQ(reader::centreColumn(c.length), c.column) << "length " << c.length;
}

TEST(CentreColumn, PiecesAreCentredAsOneText) {
  HeadlessMachine hm;
  pc::Screen& s = hm.screen();
  s.setColor(0, 7);
  reader::printCentred(s, 5, {{"ABC", 4}, {"DEFG", 1, 0}});
  EXPECT_TRUE(TextAt(s, 5, 36, "ABC", 4, 7));  // seven characters: 36.5 goes to 36
  EXPECT_TRUE(TextAt(s, 5, 39, "DEFG", 1, 0));
}

TEST(TitleBanner, FrameTextsAndGreyWorkArea) {
  HeadlessMachine hm;
  pc::Screen& s = hm.screen();
  s.setColor(12, 2);
  s.locate(25, 1);
  s.print("untouched");
  reader::drawTitleBanner(hm.machine());

  EXPECT_TRUE(CellsAre(s, 1, 1, 80, kBlock, 1, 11));
  for (int row = 2; row <= 10; ++row) {
    EXPECT_TRUE(CellsAre(s, row, 1, 2, kBlock, 1, 11)) << row;
    EXPECT_TRUE(CellsAre(s, row, 79, 80, kBlock, 1, 11)) << row;
    EXPECT_TRUE(CellsAre(s, row, 3, 78, -1, -1, 11)) << row;
  }
  EXPECT_TRUE(CellsAre(s, 4, 3, 78, kBlank));
  EXPECT_TRUE(CellsAre(s, 11, 1, 80, kBlock, 1, 11));

  EXPECT_TRUE(TextAt(s, 3, 8, "ORLANDA SOFTWARE'S ", 15, 11));
  EXPECT_TRUE(TextAt(s, 3, 27, " * ZORAVEL (tm) * ", 5, 11));
  EXPECT_TRUE(TextAt(s, 3, 45, " ROBOTIC E-MAIL READER 4.0", 15, 11));
  EXPECT_TRUE(TextAt(s, 5, 22, reader::kAuthorCredit, 8, 11));
  EXPECT_TRUE(TextAt(s, 7, 29, "ANOTHER PROGRAM FROM:", 4, 11));
  EXPECT_TRUE(TextAt(s, 9, 12, "The ORLANDA PROJECT...the Next GeneratioN", 1, 11));
  EXPECT_TRUE(TextAt(s, 9, 53, std::string(" ") + reader::kMakerBbsPhone, 14, 11));

  for (int row = 12; row <= 24; ++row) EXPECT_TRUE(CellsAre(s, row, 1, 80, kBlank, 0, 7)) << row;
  EXPECT_TRUE(TextAt(s, 25, 1, "untouched", 12, 2));
  EXPECT_EQ(s.windowTop(), 12);
  EXPECT_EQ(s.windowBottom(), 24);
  EXPECT_EQ(s.row(), 12);
  EXPECT_EQ(s.col(), 1);
  EXPECT_EQ(s.foreground(), 0);
  EXPECT_EQ(s.background(), 7);
}

TEST(TopLine, CentredOnRowOneInBlueOnGrey) {
  HeadlessMachine hm;
  pc::Screen& s = hm.screen();
  s.locate(2, 1);
  s.print("old row two");
  reader::drawTopLine(hm.machine());
  std::string text = reader::topLineText();
  EXPECT_EQ(text,
            std::string("ORLANDA SOFTWARE * ZORAVEL (tm) * ") + reader::kMakerBbsPhone + " <BBS>");
  int col = reader::centreColumn(static_cast<int>(text.size()));
  EXPECT_EQ(col, 15);
  EXPECT_TRUE(CellsAre(s, 1, 1, col - 1, kBlank, 1, 7));
  EXPECT_TRUE(TextAt(s, 1, col, text, 1, 7));
  EXPECT_TRUE(CellsAre(s, 2, 1, 80, kBlank, -1, 7));
}

TEST(MainMenu, BoxTitleAndCommandRows) {
  HeadlessMachine hm;
  pc::Screen& s = hm.screen();
  reader::drawTitleBanner(hm.machine());
  s.setColor(15, 1);  // whatever the caller left: the menu stands on grey
  reader::drawMainMenu(hm.machine());

  EXPECT_TRUE(TextAt(s, 13, 6, "╔", 8, 7));
  EXPECT_TRUE(CellsAre(s, 13, 7, 74, 205, 8, 7));
  EXPECT_TRUE(TextAt(s, 13, 75, "╗", 8, 7));
  EXPECT_TRUE(TextAt(s, 15, 6, "╠", 8));
  EXPECT_TRUE(TextAt(s, 15, 75, "╣", 8));
  EXPECT_TRUE(TextAt(s, 23, 6, "╚", 8));
  EXPECT_TRUE(CellsAre(s, 23, 7, 74, 205, 8, 7));
  EXPECT_TRUE(TextAt(s, 23, 75, "╝", 8));
  for (int row : {14, 16, 17, 19, 21, 22}) {
    EXPECT_TRUE(TextAt(s, row, 6, "║", 8)) << row;
    EXPECT_TRUE(TextAt(s, row, 75, "║", 8)) << row;
  }
  EXPECT_TRUE(CellsAre(s, 17, 7, 74, kBlank, -1, 7));
  EXPECT_TRUE(CellsAre(s, 12, 1, 80, kBlank, -1, 7));
  EXPECT_TRUE(CellsAre(s, 24, 1, 80, kBlank, -1, 7));

  EXPECT_TRUE(TextAt(s, 14, 29, "ZORAVEL (tm) MAIN MENU", 1, 7));
  EXPECT_TRUE(TextAt(s, 16, 16, "(E)nter a Message ■ Edit Rep(L)ies ■ S(U)bscribe"));
  EXPECT_TRUE(TextAt(s, 18, 14, "Search (N)ame ■ Search (I)ndex ■ Search (C)onference"));
  EXPECT_TRUE(TextAt(s, 20, 13, "(A)uto Toggle ■ (V)oice Utls ■ (Q)uit ■ (D)OS ■ (H)elp"));
  EXPECT_TRUE(TextAt(s, 22, 8, "Files: (B)lts ■ New (F)iles ■ (W)elcome ■ New(S) ■ A(T)tachments"));
}

TEST(MainMenu, PieceColours) {
  HeadlessMachine hm;
  pc::Screen& s = hm.screen();
  reader::drawTitleBanner(hm.machine());
  reader::drawMainMenu(hm.machine());
  struct Case {
    int row, col;
    const char* text;
    int foreground;
  };
  for (Case c : {
           Case{16, 16, "(", 0},   {16, 17, "E", 4},         {16, 18, ")nter a Message ", 0},
           {16, 34, "■ ", 1},      {16, 36, "Edit Rep(", 0}, {16, 45, "L", 4},
           {16, 46, ")ies", 0},    {16, 51, "■ ", 1},        {16, 53, "S(", 0},
           {16, 55, "U", 4},       {18, 28, "■ ", 1},        {18, 55, "C", 4},
           {20, 27, "■ ", 1},      {20, 51, "■ ", 1},        {20, 45, "Q", 4},
           {20, 59, "■", 1},  // the last separator's blank is a word's
           {20, 60, " (", 0},      {20, 62, "H", 15},        {20, 63, ")elp", 0},
           {22, 8, "Files: (", 0}, {22, 16, "B", 4},         {22, 54, "S", 4},
           {22, 57, "■ ", 1},      {22, 59, "A(", 0},        {22, 61, "T", 4},
       })
    EXPECT_TRUE(TextAt(s, c.row, c.col, c.text, c.foreground, 7));
}

}  // namespace
