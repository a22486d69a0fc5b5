// The screen-reader mode on the real terminal: a whole journey through the demo packet
// where no screen shows a glyph that only decorates, and the cursor stands where the
// words to read are, for a screen reader or a braille display that follows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/demo_session.h"
#include "e2e/tmux.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where the cursor should be: on the first letter of `text`, or just after it (and
// `blanks` more, which the captured row does not end with).
struct Focus {
  const char* text;
  bool after;
  int blanks = 0;
};

class ScreenReaderMode : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::prepareDemoFolder(folder.path());
    // Items 12 and 13 at their defaults, 14 on.
    std::ofstream(folder.path() / "zoravel.cfg", std::ios::app) << "0\n0\n1\n";
    // The goodbye is read while it stays.
    s.emplace(e2e::TmuxOptions{
        .command = {ZORAVEL_READER}, .cwd = folder.path(), .env = {e2e::kLastingTimeScale}});
  }

  // Once `shown` is on the screen: no decoration on it, and the cursor at `focus`.
  void expectScreen(const std::string& shown, Focus focus) {
    ASSERT_TRUE(s->waitForText(shown, 20s)) << s->screenText();
    std::vector<std::string> rows = s->capture();
    int row = 0;
    std::size_t col = std::string::npos;
    for (std::size_t r = 0; r < rows.size() && col == std::string::npos; ++r) {
      col = rows[r].find(focus.text);
      row = static_cast<int>(r) + 1;
    }
    ASSERT_NE(col, std::string::npos) << focus.text << "\n" << s->screenText();
    // The rows are plain ASCII here, so a byte is a column.
    int wanted = static_cast<int>(col) + 1 + focus.blanks +
                 static_cast<int>(focus.after ? std::string(focus.text).size() : 0);
    EXPECT_TRUE(s->waitForCursor(row, wanted, 5s))
        << shown << ": the cursor should be at " << row << "," << wanted << "\n"
        << s->screenText();
    std::string text = s->screenText();
    for (const char* glyph : {"█", "■", "∞", "═", "║", "╔", "─", "│", "▄", "▀", "░"})
      EXPECT_EQ(text.find(glyph), std::string::npos) << glyph << " on\n" << text;
  }

  testing_support::TempFolder folder;
  std::optional<e2e::TmuxSession> s;
};

TEST_F(ScreenReaderMode, EveryScreenIsPlainAndTheCursorIsOnItsWords) {
  expectScreen("<ENTER> To Select", {"DEMO     QWK", false});
  s->sendKeys(e2e::key::Enter);
  expectScreen("[S]poken or si[L]ent Headers", {"[S]poken or si[L]ent Headers", true});
  s->sendKeys("s");
  expectScreen("o(N) or o(F)f", {"o(N) or o(F)f", true});
  s->sendKeys("f");
  // Silent, the welcome stays a while; then the main menu.
  expectScreen("ZORAVEL (tm) MAIN MENU", {"ZORAVEL (tm) MAIN MENU", false});
  s->sendKeys("c");
  expectScreen("Conf # to Scan", {"?", true, 1});
  s->sendKeys(e2e::key::Enter);
  expectScreen("Total Messages: 11", {"(< )Next", false});
  s->sendKeys(e2e::key::Enter);
  expectScreen("Welcome to the new mail door", {"(< )Next", false});
  s->sendKeys("m");
  ASSERT_TRUE(s->waitForTextGone("Welcome to the new mail door")) << s->screenText();
  expectScreen("ZORAVEL (tm) MAIN MENU", {"ZORAVEL (tm) MAIN MENU", false});
  s->sendKeys("i");
  expectScreen("Index by:", {"(Y)our or (M)ain", true});
  s->sendKeys("y");
  // The alias in force stays readable; the answer goes after it.
  expectScreen("Alias Name: Sparky ?", {"Alias Name: Sparky ?", true, 1});
  s->sendKeys(e2e::key::Enter);
  expectScreen("<Q>uit Index", {"102     0     PAT RIVERS", false});
  s->sendKeys("q");
  expectScreen("ZORAVEL (tm) MAIN MENU", {"ZORAVEL (tm) MAIN MENU", false});
  s->sendKeys("h");
  expectScreen("PRESS ANY KEY TO CONTINUE", {"PRESS ANY KEY TO CONTINUE", true});
  s->sendKeys("x");
  ASSERT_TRUE(s->waitForTextGone("PRESS ANY KEY TO CONTINUE")) << s->screenText();
  s->sendKeys("q");
  // The goodbye comes whole: typed out a letter a tenth of a second, it would take five.
  ASSERT_TRUE(s->waitForText("THANK YOU FOR USING", 20s)) << s->screenText();
  EXPECT_TRUE(s->waitForText("ON'T FORGET TO CALL THE ORLANDA PROJECT BBS * 1-555-0134", 1500ms))
      << s->screenText();
}

}  // namespace
