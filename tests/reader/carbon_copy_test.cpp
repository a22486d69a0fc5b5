// The carbon copy list on the headless machine: the two columns, marks, adding with the
// conference looked up, removing with the entries numbered again, the highlight's moves.
#include "reader/mainmenu/carbon_copy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "reader/mainmenu/carbon_copy_file.h"
#include "support/headless.h"
#include "support/watched.h"

namespace {

using namespace pc::scan;

const char* kFile = "ZORAVEL.CC";
const char* kConferences = "conf.lst";

// Cuts as well as pads: resize shortens a longer text, so the result has exactly `width`
// characters.
std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Each test queues its keys first and then calls list(), which takes them from the script.
// atKey(n) is the screen as key n, counted from 0, was about to be read, so what key n did is seen
// in atKey(n + 1).
class CarbonCopyTest : public ::testing::Test {
 protected:
  // Pairs of lines, a number and then its name. The numbers have spaces round them, which the
  // lookup has to ignore.
  CarbonCopyTest() { folder.write(kConferences, " 5 \r\nMAIN\r\n 7 \r\nSECOND\r\n"); }

  void names(int count) {
    std::string records;
    for (int i = 1; i <= count; ++i)
      records += reader::carbonCopyRecord(i, "name " + std::to_string(i), "5", "MAIN");
    folder.write(kFile, records);
  }
  bool list() { return reader::carbonCopyList(watched.machine(), kConferences, kFile); }
  std::string file() const { return folder.read(kFile); }
  // Records lie end to end, 39 characters each without line ends, and `n` counts from 1: record 3
  // starts at offset 78. If the file ends before that offset, substr throws.
  std::string record(int n) const {
    return file().substr(static_cast<std::size_t>(n - 1) * 39, 39);
  }
  void key(int scan) { watched.script.special(scan); }
  void type(const std::string& text) { watched.script.type(text); }

  testing_support::TempFolder folder;
  testing_support::WatchedMachine watched;
};

TEST_F(CarbonCopyTest, ANewFileHasNoNames) {
  type("drx");  // nothing to deselect, remove or select
  key(kDown);
  type("\r");
  key(kF1);
  EXPECT_TRUE(list());
  EXPECT_EQ(file(), "");
  const testing_support::Shot& shown = watched.atKey(0);
  EXPECT_EQ(shown.text(11, 32, 16), "CARBON COPY LIST");
  EXPECT_EQ(shown.foreground(11, 32), 15);
  EXPECT_EQ(shown.background(11, 1), 1);
  EXPECT_EQ(shown.text(16, 33, 14), "No Names Found");
  EXPECT_EQ(shown.foreground(16, 33), 4);
  EXPECT_EQ(shown.text(23, 8, 64),
            "<<┘> Select ■ <D>eselect ■ <A>dd ■ <R>emove ■ <F1> Done ■ <Q>uit");
  // Column 9 lies inside the first pair of brackets, where the key is shown in colour 4; column 12
  // is the space after them, back in colour 0.
  EXPECT_EQ(shown.foreground(23, 9), 4);
  EXPECT_EQ(shown.foreground(23, 12), 0);
  EXPECT_EQ(watched.refusalBeeps(), 0);
}

TEST_F(CarbonCopyTest, AddingLooksUpTheConference) {
  // A record is the number in 3 characters, 2 for the mark, the name in 20, a space, then the
  // conference from offset 26. Names lose leading spaces, go to capitals and are cut at 20. An
  // unknown number is kept with <INVALID>, while "5X" is stored as typed and still finds
  // conference 5.
  struct Case {
    std::string typed, conference, record;
  } cases[] = {
      {"john smith", "5", "  1  JOHN SMITH           5 MAIN"},
      {std::string(25, 'n'), "7", "  1  " + std::string(20, 'N') + " 7 SECOND"},
      {"  bo", "7", "  1  BO                   7 SECOND"},
      {"x", "9", "  1  X                    9 <INVALID>"},
      {"x", "5X", "  1  X                    5X MAIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    folder.write(kFile, "");
    type("a" + c.typed + "\r" + c.conference + "\r");
    // Q makes list() return false where F1 makes it true, yet the added name is in the file either
    // way.
    type("q");
    EXPECT_FALSE(list());
    EXPECT_EQ(file(), pad(c.record, 39));
  }
  const testing_support::Shot* asking = watched.firstShowing("Name to ADD");
  ASSERT_NE(asking, nullptr);
  EXPECT_EQ(asking->text(23, 20, 12), "Name to ADD ");
  EXPECT_EQ(asking->background(23, 32), 3);
}

// Rows 12 to 21 hold ten entries a column, so entry 11 starts the right one at column 41, with the
// divider in column 40 between the two 39-wide records.
TEST_F(CarbonCopyTest, TwoColumns) {
  names(11);
  key(kF1);
  list();
  const testing_support::Shot& shown = watched.atKey(0);
  EXPECT_EQ(shown.text(12, 1, 39), reader::carbonCopyRecord(1, "name 1", "5", "MAIN"));
  EXPECT_EQ(shown.text(21, 1, 39), reader::carbonCopyRecord(10, "name 10", "5", "MAIN"));
  EXPECT_EQ(shown.text(12, 41, 39), reader::carbonCopyRecord(11, "name 11", "5", "MAIN"));
  EXPECT_EQ(shown.text(12, 40, 1), "|");
  EXPECT_EQ(shown.foreground(12, 40), 8);
  // The first entry is highlighted.
  EXPECT_EQ(shown.background(12, 1), 3);
  EXPECT_EQ(shown.background(13, 1), 7);
}

// Marking leaves the highlight where it is, so the second Down reaches entry 3. The mark is at
// offset 4 of a record, screen column 5, and atKey(2) is the screen just after Enter marked entry
// 2 in row 13.
TEST_F(CarbonCopyTest, MarksAreWrittenAtOnce) {
  names(3);
  key(kDown);
  type("\r");  // select 2
  key(kDown);
  type("\r");  // select 3
  type("d");   // deselect 3
  key(kF1);
  EXPECT_TRUE(list());
  EXPECT_EQ(record(1).substr(3, 2), "  ");
  EXPECT_EQ(record(2).substr(3, 2), " *");
  EXPECT_EQ(record(3).substr(3, 2), "  ");
  std::vector<reader::CarbonCopy> selected = reader::selectedCarbonCopies(kFile);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].name, "NAME 2");
  EXPECT_EQ(selected[0].conference, "5");
  // The mark shows in colour 4.
  EXPECT_EQ(watched.atKey(2).foreground(13, 5), 4);
}

TEST_F(CarbonCopyTest, RemovingNumbersTheRestAgain) {
  names(5);
  reader::markCarbonCopy(kFile, 4, '*');
  key(kDown);
  key(kDown);
  type("r");
  key(kF1);
  list();
  // The file itself gets shorter, from 195 characters to 156; no blank record is left at its end.
  ASSERT_EQ(file().size(), 4u * 39);
  std::string moved = reader::carbonCopyRecord(3, "name 4", "5", "MAIN");
  moved[4] = '*';  // its mark goes with it
  EXPECT_EQ(record(3), moved);
  EXPECT_EQ(record(4), reader::carbonCopyRecord(4, "name 5", "5", "MAIN"));
  EXPECT_EQ(record(2), reader::carbonCopyRecord(2, "name 2", "5", "MAIN"));
}

TEST_F(CarbonCopyTest, RemovingTheOnlyEntry) {
  names(1);
  type("r");
  type("q");
  list();
  EXPECT_EQ(file(), "");
  EXPECT_TRUE(watched.atKey(1).shows("No Names Found"));
}

// Twelve names put only entries 11 and 12 in the right column, so Down is refused there at row 13,
// while from the same row on the left it goes on to row 14. Left and Right keep the row.
TEST_F(CarbonCopyTest, TheHighlightRefusesToLeaveTheEntries) {
  names(12);
  struct Step {
    int scan;
    int row, col;  // where the highlight is afterwards
    int beeps;     // in all so far
  } steps[] = {
      {kUp, 12, 1, 1},    {kLeft, 12, 1, 2},  {kRight, 12, 41, 2}, {kRight, 12, 41, 3},
      {kDown, 13, 41, 3}, {kDown, 13, 41, 4}, {kLeft, 13, 1, 4},   {kDown, 14, 1, 4},
  };
  for (const Step& s : steps) key(s.scan);
  // Also gives the last step a following key, at whose screen its effect can be seen.
  key(kF1);
  list();
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const testing_support::Shot& after = watched.atKey(i + 1);
    EXPECT_EQ(after.background(steps[i].row, steps[i].col), 3);
  }
  EXPECT_EQ(watched.refusalBeeps(), 4);
}

// The refusal comes before any name is asked for, so the F1 that follows is read by the list and
// ends it.
TEST_F(CarbonCopyTest, TwentyNamesAtMost) {
  names(20);
  type("a");
  key(kF1);
  list();
  EXPECT_EQ(file().size(), 20u * 39);
  EXPECT_TRUE(
      watched.atKey(1).shows("YOU ALREADY HAVE 20 NAMES * DELETE SOME IF YOU NEED TO ADD MORE"));
  // The cursor after the refusal, where a screen reader finds it.
  const testing_support::Shot& refused = watched.atKey(1);
  EXPECT_TRUE(refused.text(refused.cursorRow, 1, refused.cursorCol - 1).ends_with("ADD MORE"));
}

TEST_F(CarbonCopyTest, APartialLastRecordIsReplacedByTheNextName) {
  names(2);
  // Nine characters after two whole records: 87 in all. The new name has to start at offset 78,
  // over the fragment, to end at 117 with nothing left behind.
  folder.write(kFile, file() + "  3  HALF");
  type("aann\r7\r");
  key(kF1);
  list();
  EXPECT_EQ(file().size(), 3u * 39);
  EXPECT_EQ(record(3), reader::carbonCopyRecord(3, "ann", "7", "SECOND"));
}

// Its names get copies of the message: a list others may change gets none, and says why.
TEST_F(CarbonCopyTest, AListOthersMayChangeIsNotUsed) {
  names(2);
  // With a name selected there would be someone to copy to, so the false below comes from the
  // refusal and not from an empty selection.
  reader::markCarbonCopy(kFile, 1, reader::cc::kSelected);
  std::string before = file();
  std::filesystem::permissions(folder.file(kFile), std::filesystem::perms::others_write,
                               std::filesystem::perm_options::add);
  key(kF1);
  EXPECT_FALSE(list()) << "no copies";
  EXPECT_NE(watched.firstShowing("ZORAVEL.CC not used: others may change it"), nullptr);
  EXPECT_EQ(watched.firstShowing("CARBON COPY LIST"), nullptr);
  EXPECT_EQ(file(), before);
}

}  // namespace
