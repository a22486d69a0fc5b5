// The packet list: pages of two columns, the highlight bar and its refusals, and the
// delete, rename and quit keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "packet_fixture.h"
#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "reader/zoravel/packet/packet_list.h"
#include "reader/zoravel/run/program_end.h"

namespace {

using testing_support::PacketTest;

class PacketListTest : public PacketTest {
 protected:
  PacketListTest() { watched.script.wait(1); }  // keys typed ahead of the list are dropped

  void packets(int count) {
    for (int i = 1; i <= count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "P%02d.QWK", i);
      folder.write(std::string("QWK/") + name, "x");
    }
  }
  void key(int scanCode) { watched.script.special(scanCode); }
  void type(const std::string& keys) { watched.script.type(keys); }
  std::optional<std::string> choose() { return reader::choosePacket(reader); }
};

TEST_F(PacketListTest, EighteenToAPageInTwoColumnsWithTheFirstHighlighted) {
  packets(19);
  type(" q");
  EXPECT_EQ(choose(), std::nullopt);
  const testing_support::Shot& first = watched.atKey(0);
  EXPECT_EQ(first.text(13, 1, 13), "P01      QWK ");
  EXPECT_EQ(first.text(13, 41, 13), "P02      QWK ");
  EXPECT_EQ(first.text(21, 1, 4), "P17 ");
  EXPECT_EQ(first.text(21, 41, 4), "P18 ");
  EXPECT_EQ(first.text(13, 36, 1), "|");
  EXPECT_EQ(first.foreground(13, 1), 0);
  EXPECT_EQ(first.background(13, 1), 3);  // colour 11 shows as cyan
  EXPECT_EQ(first.foreground(13, 41), 8);
  EXPECT_EQ(first.background(13, 41), 7);
  EXPECT_EQ(first.row(23),
            "   <Space Bar> for Next Page ■ <ENTER> Select ■ <D>elete ■ <R>ename ■ <Q>uit");
  EXPECT_EQ(first.foreground(23, 5), 4);
  EXPECT_EQ(first.foreground(23, 4), 0);

  const testing_support::Shot& second = watched.atKey(1);
  EXPECT_EQ(second.text(13, 1, 4), "P19 ");
  EXPECT_EQ(second.row(14), "");
  EXPECT_EQ(second.text(13, 41, 36), std::string(36, ' '));
  EXPECT_EQ(second.row(23),
            "   <Space Bar> to Relist ■ <ENTER> To Select ■ <D>elete ■ <R>ename ■ <Q>uit");
}

TEST_F(PacketListTest, ExactlyEighteenOfferRelistAndSpaceStartsAgain) {
  packets(18);
  type(" q");
  choose();
  EXPECT_NE(watched.atKey(0).row(23).find("to Relist"), std::string::npos);
  EXPECT_EQ(watched.atKey(0).text(21, 41, 4), "P18 ");
  EXPECT_EQ(watched.atKey(1).text(13, 1, 4), "P01 ");
  EXPECT_EQ(watched.atKey(1).text(21, 41, 4), "P18 ");
}

struct MoveCase {
  const char* name;
  int packets;
  std::vector<int> moves;  // scan codes, then Enter
  const char* picked;
  int beeps;
};

class HighlightMoves : public PacketListTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(HighlightMoves, MovesOrRefusesWithTheBeep) {
  packets(GetParam().packets);
  for (int m : GetParam().moves) key(m);
  type("\r");
  EXPECT_EQ(choose(), std::optional<std::string>(GetParam().picked));
  EXPECT_EQ(watched.refusalBeeps(), GetParam().beeps);
}

using namespace pc::scan;
INSTANTIATE_TEST_SUITE_P(
    Grid, HighlightMoves,
    ::testing::Values(MoveCase{"StaysPut", 3, {}, "P01.QWK", 0},
                      MoveCase{"RightThenDown", 4, {kRight, kDown}, "P04.QWK", 0},
                      MoveCase{"UpOnTheFirstRow", 3, {kUp}, "P01.QWK", 1},
                      MoveCase{"LeftOnTheFirstColumn", 3, {kLeft}, "P01.QWK", 1},
                      MoveCase{"RightOnTheSecondColumn", 3, {kRight, kRight}, "P02.QWK", 1},
                      MoveCase{"BlankHalfOfTheLastRow", 3, {kDown, kRight}, "P03.QWK", 1},
                      MoveCase{"BlankRowBelow", 3, {kDown, kDown}, "P03.QWK", 1},
                      MoveCase{"DownPastTheLastRow",
                               18,
                               {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown},
                               "P17.QWK",
                               1}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

TEST_F(PacketListTest, ARefusedMoveKeepsTheOldEntryHighlighted) {
  packets(3);
  key(kDown);
  key(kRight);
  type("q");
  choose();
  const testing_support::Shot& shot = watched.atKey(2);
  EXPECT_EQ(shot.background(14, 1), 3);
  EXPECT_EQ(shot.background(13, 1), 7);
  EXPECT_EQ(shot.foreground(13, 1), 8);
  EXPECT_EQ(shot.background(14, 41), 7);
}

TEST_F(PacketListTest, LowerCaseDeleteRemovesThePacketAndRestarts) {
  packets(2);
  folder.write("ZORAVEL$/qwkfiles.txt", "left over");
  key(kRight);
  type("dy");
  EXPECT_THROW(choose(), reader::RestartProgram);
  const testing_support::Shot& confirm = watched.atKey(2);
  EXPECT_EQ(confirm.row(17), std::string(25, ' ') + "Delete P02.QWK <Y>es ■ <N>o");
  EXPECT_EQ(confirm.foreground(17, 26), 4);
  EXPECT_EQ(folder.names("QWK"), std::vector<std::string>{"P01.QWK"});
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "ZORAVEL$"));
}

TEST_F(PacketListTest, NoToDeleteListsAgain) {
  packets(2);
  type("dn");
  watched.script.wait(1);
  type("q");
  EXPECT_EQ(choose(), std::nullopt);
  EXPECT_EQ(folder.names("QWK"), (std::vector<std::string>{"P01.QWK", "P02.QWK"}));
  EXPECT_EQ(watched.atKey(2).text(13, 1, 4), "P01 ");
}

TEST_F(PacketListTest, LowerCaseRenameAsksForTheNameAndRestarts) {
  packets(1);
  type("ryNEW.QWK\r");
  EXPECT_THROW(choose(), reader::RestartProgram);
  EXPECT_EQ(watched.atKey(2).row(17).substr(25), "Rename P01.QWK <Y>es ■ <N>o");
  EXPECT_EQ(watched.atKey(2).foreground(17, 26), 1);
  EXPECT_EQ(folder.names("QWK"), std::vector<std::string>{"NEW.QWK"});
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "ZORAVEL$"));
}

TEST_F(PacketListTest, OnlyPacketNamesAreListedSortedAndInAnyCase) {
  folder.write("QWK/zeta.qwk", "x");
  folder.write("QWK/ALPHA.QWK", "x");
  folder.write("QWK/mid.rep", "x");
  folder.write("QWK/notes.txt", "x");
  folder.write("QWK/other.qwe", "x");
  type("q");
  choose();
  const testing_support::Shot& shot = watched.atKey(0);
  EXPECT_EQ(shot.text(13, 1, 12), "ALPHA    QWK");
  EXPECT_EQ(shot.text(13, 41, 12), "OTHER    QWE");
  EXPECT_EQ(shot.text(14, 1, 12), "ZETA     QWK");
  EXPECT_EQ(shot.row(14).size(), 36u);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "ZORAVEL$/qwkfiles.srt"));
}

TEST_F(PacketListTest, ALongNameIsListedUnderItsAliasAndPickedByIt) {
  folder.write("QWK/synchronet-board.qwk", "x");
  type("\r");
  std::optional<std::string> picked = choose();
  ASSERT_TRUE(picked);
  EXPECT_EQ(*picked, "SYNCHR~1.QWK");
  EXPECT_TRUE(pc::files::exists("QWK/" + *picked));
}

TEST_F(PacketListTest, NoPacketsSaysSoWithBeepsAndEndsTheProgramWithAFailure) {
  double before = watched.clock.elapsed();
  try {
    choose();
    ADD_FAILURE() << "the packet list did not end the program";
  } catch (const reader::EndProgram& end) {
    EXPECT_NE(end.status, 0);
  }
  EXPECT_GE(watched.clock.elapsed() - before, 3.0);
  EXPECT_EQ(watched.refusalBeeps(), 2);
  const pc::Screen& s = watched.screen();
  // The set-up program under the name it is started by here.
  EXPECT_TRUE(testing_support::TextAt(
      s, 16, 12, "NO QWK FILES FOUND...RE-RUN instaro AND ASSIGN NEW PATH", 16 + 4, 7));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "ZORAVEL$"));
}

}  // namespace
