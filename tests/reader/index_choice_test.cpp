// "Index by:" and the current-name screen, with a stand-in for the index browser.
#include "reader/zoravel/reading/index_choice.h"

#include <gtest/gtest.h>

#include "reading_fixture.h"

namespace {

using reading_test::Reading;

const char* const kPacket =
    "user: PAT RIVERS\nconference 1 One\n"
    "message\nconference: 1\nto: PAT RIVERS\ntext: to the name\n"
    "message\nconference: 1\nto: ALL\ntext: to everyone\n";

bool shows(const pc::Screen& screen, int row, const std::string& text) {
  return testing_support::trimmedRow(screen, row).find(text) != std::string::npos;
}

TEST(IndexChoice, EachKeyLeadsToItsPrompt) {
  struct Case {
    const char* keys;
    int row;
    const char* shown;
    bool indexMode;
  };
  const Case cases[] = {
      {"It", 15, "Name To Search For In [TO] Field:", true},  // no "Search:" question
      {"if", 15, "Name To Search For In [FROM] Field:", true},
      {"Ic", 15, "Conf # to Scan:", true},
      {"IxM", 14, "ZORAVEL (tm) MAIN MENU", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Reading t(kPacket);
    t.keys().type(c.keys);
    t.run();
    EXPECT_TRUE(shows(t.screen(), c.row, c.shown))
        << testing_support::trimmedRow(t.screen(), c.row);
    EXPECT_EQ(t.r.state.index.indexMode, c.indexMode);
  }
  Reading t(kPacket);
  t.keys().type("I");
  t.run();
  EXPECT_EQ(t.wm.firstShowing("Index by:")->row(16), std::string(35, ' ') + "Index by:");
  EXPECT_EQ(testing_support::trimmedRow(t.screen(), 17),
            std::string(12, ' ') + "(T)o Name, (F)rom Name, (C)onference, (Y)our or (M)ain");
  EXPECT_EQ(t.screen().foregroundAt(17, 14), 4);
  EXPECT_EQ(t.screen().foregroundAt(17, 15), 0);
}

TEST(IndexChoice, YourMailThroughTheBrowserAndBack) {
  Reading t(kPacket);
  t.r.config.alias = "Sparky ";
  std::vector<std::string> calls;
  t.r.screens.indexBrowser = [&](reader::Reader& r) {
    reader::ReaderState& s = r.state;
    calls.push_back(s.selection.toName + (s.selection.ownMail ? " (own mail)" : ""));
    if (calls.size() == 1) {
      s.index.indexStartBlock = 2;  // the first message
      s.index.skipStatusBox = true;
    } else {
      s.index.leaveIndex = true;
      s.index.indexMode = false;
    }
  };
  t.r.state.selection.conferenceChoice = "1";
  t.r.state.selection.fromFilter = true;
  t.keys().type("IY");
  t.keys().type("\r");  // the alias stays, in capitals
  t.keys().type("\r");  // the chosen message's pause
  t.run();

  const testing_support::Shot& name = t.wm.atKey(2);
  EXPECT_EQ(name.text(15, 25, 24), "Current Name: PAT RIVERS");
  EXPECT_EQ(name.foreground(15, 25), 0);
  EXPECT_EQ(name.foreground(15, 39), 1);
  EXPECT_EQ(name.text(17, 12, 56), "If You Use An Alias, Please Enter It Here (<ENTER>=NONE)");
  EXPECT_EQ(name.foreground(17, 56), 4);
  // The alias in force stays in view; the answer is typed after it.
  EXPECT_EQ(name.text(19, 27, 21), "Alias Name: Sparky ? ");
  EXPECT_EQ(name.foreground(19, 39), 5);
  EXPECT_EQ(name.cursorCol, 48);

  const testing_support::Shot& message = t.wm.atKey(3);
  EXPECT_EQ(message.row(2).substr(0, 13), "FIRST MESSAGE");
  EXPECT_EQ(message.row(9), "to the name");
  EXPECT_EQ(calls, (std::vector<std::string>{"PAT RIVERS (own mail)", "PAT RIVERS (own mail)"}));
  EXPECT_EQ(t.r.config.alias, "SPARKY");
  EXPECT_TRUE(t.r.state.selection.toFilter);
  EXPECT_FALSE(t.r.state.selection.fromFilter);
  EXPECT_EQ(t.r.state.selection.conferenceChoice, "");
  EXPECT_TRUE(shows(t.screen(), 14, "ZORAVEL (tm) MAIN MENU"));
  EXPECT_FALSE(t.r.state.index.indexMode);
}

TEST(IndexChoice, WithoutABrowserTheIndexIsLeft) {
  Reading t(kPacket);
  t.keys().type("IY\r");
  t.run();
  EXPECT_TRUE(shows(t.screen(), 14, "ZORAVEL (tm) MAIN MENU"));
  EXPECT_FALSE(t.r.state.index.indexMode);
}

}  // namespace
