// The message index on the real terminal at 80 x 25: the user's own mail listed through
// "Index by:", a message picked with the arrows and Enter and read, the list back with
// that message first and marked read, and Q back to the main menu. The terminal's cursor
// follows, for a screen reader of the user's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "e2e/demo_session.h"
#include "e2e/tmux.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The browser discards keys typed ahead of a move, so each key waits for the last one's
// effect: the highlight (black on cyan) on `row`.
bool waitForHighlight(const e2e::TmuxSession& s, int row) {
  return e2e::waitUntil([&] { return s.captureWithColours().colour(row, 1).background == 3; }, 10s);
}

const std::string kColumnHeader =
    "NUM     CNF   TO                   FROM                   SUBJECT";

TEST(IndexOnTheTerminal, OwnMailPickedReadAndListedAgainFromIt) {
  testing_support::TempFolder folder;
  e2e::prepareDemoFolder(folder.path());
  e2e::TmuxSession s({.command = {ZORAVEL_READER, "/S"}, .cwd = folder.path()});
  ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(s));
  EXPECT_TRUE(s.waitForCursor(14, 29)) << "not on the first letter of the menu's title";

  s.sendKeys("i");
  ASSERT_TRUE(s.waitForText("Index by:")) << s.screenText();
  s.sendKeys("y");
  ASSERT_TRUE(s.waitForText("Alias Name:")) << s.screenText();
  s.sendKeys(e2e::key::Enter);  // the alias of the configuration, SPARKY
  ASSERT_TRUE(s.waitForText(kColumnHeader)) << s.screenText();
  ASSERT_TRUE(s.waitForText("<Q>uit Index")) << s.screenText();
  // Mail to the user's name and to the alias, in packet order.
  EXPECT_EQ(s.row(13).substr(0, 3), "102") << s.screenText();
  EXPECT_EQ(s.row(14).substr(0, 3), "202") << s.screenText();
  EXPECT_EQ(s.row(15).substr(0, 3), "303") << s.screenText();
  EXPECT_EQ(s.row(16).substr(0, 3), "402") << s.screenText();
  EXPECT_EQ(s.row(17), "") << s.screenText();
  EXPECT_TRUE(waitForHighlight(s, 13));

  s.sendKeys(e2e::key::Down);
  ASSERT_TRUE(waitForHighlight(s, 14)) << s.screenText();
  EXPECT_TRUE(s.waitForCursor(14, 1)) << "not on the highlighted entry";
  s.sendKeys(e2e::key::Down);
  ASSERT_TRUE(waitForHighlight(s, 15)) << s.screenText();
  s.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s.waitForText("Message #: 303")) << s.screenText();
  ASSERT_TRUE(s.waitForText("(<┘)Next")) << s.screenText();
  s.sendKeys(e2e::key::Enter);

  ASSERT_TRUE(s.waitForText(kColumnHeader)) << s.screenText();
  ASSERT_TRUE(s.waitForText("<Q>uit Index")) << s.screenText();
  std::string first = s.row(13);
  EXPECT_EQ(first.substr(0, 3), "303") << s.screenText();
  EXPECT_EQ(first.substr(13, 1), "*") << s.screenText();
  EXPECT_EQ(s.row(14).substr(0, 3), "402") << s.screenText();
  EXPECT_TRUE(waitForHighlight(s, 13));

  s.sendKeys("q");
  ASSERT_TRUE(s.waitForText("ZORAVEL (tm) MAIN MENU")) << s.screenText();
  s.sendKeys("q");
  ASSERT_TRUE(s.waitForExit(30s)) << s.screenText();
}

}  // namespace
