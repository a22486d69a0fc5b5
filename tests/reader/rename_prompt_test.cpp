#include "reader/mainmenu/rename_prompt.h"

#include <gtest/gtest.h>

#include "pc/terminal/keys.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_frame.h"
#include "support/headless.h"

namespace {

using testing_support::CellsAre;
using testing_support::HeadlessMachine;
using testing_support::TempFolder;
using testing_support::TextAt;

class RenamePrompt : public ::testing::Test {
 protected:
  RenamePrompt() {
    folder.write("packets/DEMO.QWK", "packet");
    reader::drawTitleBanner(hm.machine());
  }
  void prompt() { reader::renamePrompt(hm.machine(), "packets/", "DEMO.QWK"); }
  std::vector<std::string> packets() const { return folder.names("packets"); }

  TempFolder folder;
  HeadlessMachine hm;
};

TEST_F(RenamePrompt, BoxAndOldNameInTheField) {
  hm.keys.type("\r");
  prompt();
  pc::Screen& s = hm.screen();
  EXPECT_TRUE(TextAt(s, 18, 32, " ┌────────────┐ ", 14, 4));
  EXPECT_TRUE(TextAt(s, 19, 32, " │", 14, 4));
  EXPECT_TRUE(TextAt(s, 19, 34, "DEMO.QWK", 7, 0));
  EXPECT_TRUE(CellsAre(s, 19, 42, 45, ' ', 14, 4));
  EXPECT_TRUE(TextAt(s, 19, 46, "│ ", 14, 4));
  EXPECT_TRUE(TextAt(s, 20, 32, " └────────────┘ ", 14, 4));
  EXPECT_TRUE(TextAt(s, 21, 32, " FULL NEW NAME  ", 14, 4));
  EXPECT_EQ(s.foreground(), 0);
  EXPECT_EQ(s.background(), 7);
}

TEST_F(RenamePrompt, TypingRules) {
  struct Case {
    const char* typed;  // "\b" is Backspace, "\r" Enter
    const char* field;  // row 19 from column 34, 12 characters
    std::vector<std::string> files;
    int tones;
  };
  const Case cases[] = {
      // Twelve characters end the input without Enter; the key after them stays unread
      // and is dropped.
      {"abcdefgh.qwkX", "ABCDEFGH.QWK", {"ABCDEFGH.QWK"}, 0},
      {"\r", "DEMO.QWK    ", {"DEMO.QWK"}, 0},
      {"new qwk\r", "NEW QWKK    ", {"NEW QWK"}, 0},
      {"\b\bx\bY.Q-1\r", "Y.Q-1QWK    ", {"Y.Q-1"}, 0},
      {"a_b!\r", "ABMO.QWK    ", {"AB"}, 2},
      {"ab\b\b\b\r", "  MO.QWK    ", {"DEMO.QWK"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TempFolder folder;
    folder.write("packets/DEMO.QWK", "packet");
    HeadlessMachine hm;
    reader::drawTitleBanner(hm.machine());
    hm.keys.type(c.typed);
    reader::renamePrompt(hm.machine(), "packets/", "DEMO.QWK");
    EXPECT_TRUE(TextAt(hm.screen(), 19, 34, c.field));
    EXPECT_EQ(folder.names("packets"), c.files);
    EXPECT_EQ(hm.tones.played, std::vector<pc::Tone>(c.tones, pc::Tone{197, 1}));
    EXPECT_TRUE(hm.keys.empty());
  }
}

TEST_F(RenamePrompt, SpecialKeysSoundTheToneAndAreIgnored) {
  hm.keys.special(pc::scan::kLeft);
  hm.keys.type("x\r");
  prompt();
  EXPECT_EQ(hm.tones.played, (std::vector<pc::Tone>{{197, 1}}));
  EXPECT_EQ(packets(), std::vector<std::string>{"X"});
}

TEST_F(RenamePrompt, TypedCharactersShowInBrightWhite) {
  hm.keys.type("ab\r");
  prompt();
  EXPECT_TRUE(TextAt(hm.screen(), 19, 34, "AB", 15, 0));
  EXPECT_TRUE(TextAt(hm.screen(), 19, 36, "MO.QWK", 7, 0));
}

TEST_F(RenamePrompt, ExistingTargetIsRefusedAndBothFilesStay) {
  folder.write("packets/OTHER.QWK", "other");
  hm.keys.type("other.qwk\r");
  hm.keys.type("z");  // waiting after the refusal: dropped with the rest
  prompt();
  EXPECT_EQ(packets(), (std::vector<std::string>{"DEMO.QWK", "OTHER.QWK"}));
  EXPECT_EQ(folder.read("packets/DEMO.QWK"), "packet");
  EXPECT_EQ(folder.read("packets/OTHER.QWK"), "other");
  std::string message = "NOT RENAMED: OTHER.QWK ALREADY EXISTS";
  EXPECT_TRUE(TextAt(hm.screen(), 23, reader::centreColumn(int(message.size())), message, 4, 7));
  EXPECT_TRUE(hm.keys.empty());
  EXPECT_FALSE(hm.machine().keyWaiting());
}

TEST_F(RenamePrompt, TargetExistingInOtherLetterCaseIsRefused) {
  folder.write("packets/other.qwk", "other");
  hm.keys.type("other.qwk\r");
  prompt();
  EXPECT_EQ(packets(), (std::vector<std::string>{"DEMO.QWK", "other.qwk"}));
}

}  // namespace
