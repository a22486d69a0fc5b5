// The terminal cursor on what a screen waits for, so a screen reader of the user's own
// reads it: on a list's highlighted entry and a menu's first letter, just after the words
// of a question or notice, where a typed answer appears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "pc/terminal/scripted_keys.h"
#include "reader/zoravel/run/program_end.h"
#include "reader/zoravel/run/run.h"
#include "support/config_text.h"
#include "support/headless.h"
#include "support/packets.h"
#include "support/watched.h"

namespace {

using testing_support::Shot;

const std::string kConfig =
    testing_support::configText({.editor = "ed", .alias = "Mary", .headers = "S"});

const char* kPacket =
    "user: MARY JONES\n"
    "conference 0 Main\n"
    "welcome: WELCOME\n"
    "file WELCOME <<END\nWelcome here.\nEND\n"
    "file BLT-0.1 <<END\nA bulletin.\nEND\n"
    "message\nnumber: 1\nfrom: SYSOP\nto: ALL\nsubject: Rules\ntext <<END\nBe nice.\nEND\n"
    "message\nnumber: 2\nfrom: JOHN SMITH\nto: MARY JONES\nsubject: Lunch\n"
    "text <<END\nShall we meet at noon?\nEND\n";

// A key of the script: text, or a special key's scan code.
struct Key {
  std::string text;
  int scan = 0;
};

// A run of the reader that takes `keys`, each once the program waits for it.
struct Session {
  explicit Session(const std::vector<Key>& keys) {
    folder.write("zoravel.cfg", kConfig);
    pc::files::makeDirectory("QWK");
    testing_support::buildPacket(kPacket, "QWK/TEST.QWK");
    for (const Key& k : keys) {
      wm.script.wait(1);
      if (k.scan != 0)
        wm.script.special(k.scan);
      else
        wm.script.type(k.text);
    }
  }
  void run() {
    try {
      reader::runProgram(wm.machine(), "");
    } catch (const reader::EndProgram&) {
    } catch (const pc::KeyScriptExhausted&) {  // the screen looked at is behind us
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
  testing_support::TempFolder folder;
  testing_support::WatchedMachine wm;
};

// From the packet list (Enter) past the header mode's notice (Space) to the main menu.
const std::vector<Key> kToMenu = {{"\r"}, {" "}};

std::vector<Key> then(std::vector<Key> keys, const std::vector<Key>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

struct FocusCase {
  const char* screen;
  std::vector<Key> keys;  // the last one is pressed at the screen looked at
  // What the cursor's row reads from the cursor on, or (for a question) up to it.
  const char* from;
  const char* upTo;
};

// The screen as it waited for the last key: the cursor's place checked against its text.
void expectFocus(const FocusCase& c, const Shot& shot) {
  std::string before = shot.text(shot.cursorRow, 1, shot.cursorCol - 1);
  std::string after = shot.text(shot.cursorRow, shot.cursorCol, 80);
  if (c.from) {
    EXPECT_EQ(after.substr(0, std::string(c.from).size()), c.from) << before << "|";
  }
  if (c.upTo) {
    EXPECT_TRUE(before.ends_with(c.upTo)) << "row " << shot.cursorRow << ": " << before;
  }
}

const FocusCase kCases[] = {
    {"packet list", {{"Q"}}, "TEST     QWK", nullptr},
    {"delete question", {{"D"}, {"N"}}, nullptr, "Delete TEST.QWK <Y>es ■ <N>o"},
    {"rename field", {{"R"}, {"Y"}, {"\r"}}, "TEST.QWK", nullptr},
    {"header mode notice", {{"\r"}, {" "}}, nullptr, "Spoken Headers On"},
    {"main menu", then(kToMenu, {{"Q"}}), "ZORAVEL (tm) MAIN MENU", nullptr},
    {"conference question", then(kToMenu, {{"C"}, {"M"}}), nullptr, "? "},
    {"conference list", then(kToMenu, {{"C"}, {"L"}, {"\r"}, {"M"}}), nullptr, "<M>ain Menu? "},
    {"name search choice", then(kToMenu, {{"N"}, {"M"}}), nullptr, "(M)ain Menu"},
    {"name question", then(kToMenu, {{"N"}, {"T"}, {"\r"}}), nullptr, "? "},
    {"index choice", then(kToMenu, {{"I"}, {"M"}}), nullptr, "(Y)our or (M)ain"},
    {"alias question", then(kToMenu, {{"I"}, {"Y"}, {"\r"}}), nullptr, "Alias Name: Mary ? "},
    {"index entry", then(kToMenu, {{"I"}, {"Y"}, {"\r"}, {"M"}}), "2       0     MARY JONES",
     nullptr},
    {"auto cycle question", then(kToMenu, {{"A"}, {"F"}}), nullptr, "o(F)f"},
    {"help box", then(kToMenu, {{"H"}, {"x"}}), nullptr, "PRESS ANY KEY TO CONTINUE"},
    {"bulletin list", then(kToMenu, {{"B"}, {"Q"}}), "BLT-0", nullptr},
    {"welcome file", then(kToMenu, {{"W"}, {"Q"}}), nullptr, "<Q>uit"},
    {"not found notice", then(kToMenu, {{"S"}, {"x"}}), nullptr, "NEWS FILES NOT FOUND"},
    {"text search question", then(kToMenu, {{"/"}, {"\r"}}), nullptr, "? "},
    {"message pause", then(kToMenu, {{"C"}, {"\r"}, {"M"}}), "(<┘)Next ■ (R)eply", nullptr},
    {"capture question", then(kToMenu, {{"C"}, {"\r"}, {"\r"}, {"P"}, {"\r"}}), nullptr,
     "(Enter = only this one)? "},
    {"binary question", then(kToMenu, {{"C"}, {"\r"}, {"\r"}, {"P"}, {"\r"}, {"N"}}), nullptr,
     "(Y/N)?"},
    {"reply field", then(kToMenu, {{"C"}, {"\r"}, {"\r"}, {"R"}, {"", pc::scan::kF9}}), "SYSOP",
     nullptr},
    {"voice question", then(kToMenu, {{"V"}, {"\x1b"}}), nullptr, "1 for TREBLE>"},
};

TEST(FocusCursor, StandsOnWhatEachScreenWaitsFor) {
  for (const FocusCase& c : kCases) {
    SCOPED_TRACE(c.screen);
    Session session(c.keys);
    session.run();
    ASSERT_GE(session.wm.keysTaken(), c.keys.size());
    expectFocus(c, session.wm.atKey(c.keys.size() - 1));
  }
}

// While a page is spoken the screen shows its pause line, and the cursor ends it.
TEST(FocusCursor, EndsThePauseLineWhilePageIsSpoken) {
  Session session(then(kToMenu, {{"C"}, {"\r"}, {"M"}}));
  std::vector<std::string> pauseLines;
  session.wm.programs.effect = [&](const pc::ProgramRun& run) {
    if (run.argv.front() != "lektaro") return;
    const pc::Screen& screen = session.wm.screen();
    std::string row = testing_support::rowText(screen, screen.cursorRow());
    if (row.find("Press Any Key") != std::string::npos)
      pauseLines.push_back(
          testing_support::rowText(screen, screen.cursorRow(), 1, screen.cursorCol() - 1));
  };
  session.run();
  ASSERT_FALSE(pauseLines.empty());
  for (const std::string& line : pauseLines)
    EXPECT_TRUE(line.ends_with("> Press Any Key To Skip <"));
}

}  // namespace
