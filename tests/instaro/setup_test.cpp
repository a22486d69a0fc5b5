// The set-up dialogue from the first question to the file it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "instaro/setup.h"
#include "reader/shared/state/config.h"
#include "support/config_text.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

struct SetupRun {
  int status;
  std::string output;
};

SetupRun setup(const std::string& answers,
               const instaro::Surroundings& surroundings = {
                   .editorVariable = "",
                   .installed = [](const std::string& p) { return p == "nano" || p == "emacs"; },
                   .loginName = "pat",
                   .home = "/home/pat"}) {
  std::istringstream in(answers);
  std::ostringstream out;
  int status = instaro::runSetup(in, out, surroundings);
  return {status, out.str()};
}

TEST(Setup, FirstRunOffersDefaultsCreatesThePacketFolderAndWritesTheFile) {
  testing_support::TempFolder folder;
  // Enter for every question, and yes to creating ./packets/.
  SetupRun run = setup(std::string(16, '\n'));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(folder.read("zoravel.cfg"), "nano\nNONE\npat\n./packets/\nA\nA\n1\n0\n5\n5\n5\n");
  EXPECT_TRUE(fs::is_directory(folder.path() / "packets"));
  for (const char* shown :
       {"Editor command for the messages you write [nano]: ",
        "There is no folder ./packets/. Create it (Y/N) [Y]: ",
        "Voice speed: 0 slowest to 9 fastest [5]: ", "zoravel.cfg written in",
        "Put the QWK packets you fetch from your board (such as MYBOARD.QWK) in ./packets/."})
    EXPECT_NE(run.output.find(shown), std::string::npos) << shown << "\n" << run.output;
}

TEST(Setup, WrongAnswersAreExplainedAndAskedAgain) {
  testing_support::TempFolder folder;
  fs::create_directory(folder.path() / "qwk");
  folder.write("qwk/BOARD.QWK", "");
  SetupRun run = setup(
      "\n"      // editor: nano
      "none\n"  // names a missing file
      "NONE\n"
      "Pat ✓\n"  // a character packets cannot carry
      "Sparky\n"
      "./missing\n"  // missing folder ...
      "n\n"          // ... not created
      "./qwk\n"
      "on\nN\n"  // not one letter
      "s\n"
      "2\n1\n"  // the tone is 0 or 1
      "x\n9\n0\n7\n"
      "\n\n\n\n\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(folder.read("zoravel.cfg"), "nano\nNONE\nSparky\n./qwk/\nN\nS\n1\n1\n9\n0\n7\n");
  EXPECT_FALSE(fs::exists(folder.path() / "missing"));
  for (const char* said :
       {"NONE in capitals means no file", "cannot carry", "There is no folder ./missing/.",
        "Answer N, F or A.", "Answer 0 or 1.", "Answer a digit from 0 to 9."})
    EXPECT_NE(run.output.find(said), std::string::npos) << said << "\n" << run.output;
  EXPECT_EQ(run.output.find("Put the QWK packets"), std::string::npos) << "the folder has one";
}

TEST(Setup, RunAgainOffersTheCurrentValuesAndEnterKeepsTheFileAsItWas) {
  testing_support::TempFolder folder;
  fs::create_directory(folder.path() / "qwk");
  folder.write("sig.txt", "-- Pat\n");
  const std::string current =
      "emacs -nw, --no-splash\nsig.txt\nP\x82t\x82\n./qwk/\nF\nL\n1\n1\n2\n3\n4\n";
  folder.write("ZORAVEL.CFG", current);  // found whatever the case of its name
  SetupRun run = setup(std::string(15, '\n'));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(folder.read("ZORAVEL.CFG"), current);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"ZORAVEL.CFG", "qwk", "sig.txt"}));
  for (const char* offered : {"[emacs -nw, --no-splash]", "[sig.txt]", "[Pété]", "[./qwk/]", "[F]",
                              "[L]", "tone: 0 bass, 1 treble [1]", "[4]: "})
    EXPECT_NE(run.output.find(offered), std::string::npos) << offered << "\n" << run.output;
}

TEST(Setup, ASettingsFileOthersMayChangeIsNotOfferedAndTheNewOneIsTheUsersOwn) {
  testing_support::TempFolder folder;
  folder.write("zoravel.cfg", "planted-editor\nNONE\nMallory\n./\nN\nS\n1\n0\n5\n5\n5\n");
  fs::permissions(folder.path() / "zoravel.cfg", fs::perms::group_write, fs::perm_options::add);
  SetupRun run = setup(std::string(16, '\n'));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("The zoravel.cfg here is not used (others may change it)"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("planted-editor"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Mallory"), std::string::npos) << run.output;
  EXPECT_TRUE(folder.read("zoravel.cfg").starts_with("nano\nNONE\npat\n"));
  fs::perms written = fs::status(folder.path() / "zoravel.cfg").permissions();
  EXPECT_EQ(written & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
}

TEST(Setup, InputEndingBeforeTheLastAnswerLeavesTheFileUnchanged) {
  testing_support::TempFolder folder;
  const std::string current = "vi\nNONE\nPat\n./\nN\nS\n1\n0\n5\n5\n5\n";
  for (const char* answers : {"", "joe\n", "joe\nNONE\nBob\n./\nF\nL\n1\n1\n1\n"}) {
    folder.write("zoravel.cfg", current);
    SetupRun run = setup(answers);
    EXPECT_EQ(run.status, 1) << answers;
    EXPECT_EQ(folder.read("zoravel.cfg"), current) << answers;
    EXPECT_NE(run.output.find("zoravel.cfg is unchanged"), std::string::npos) << run.output;
  }
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"zoravel.cfg"}));
}

// Speech output, screen-reader mode and silence are items 13 to 15; the items before
// them are written too, and the screen-reader mode, silent already, does not ask.
TEST(Setup, TheSpeechQuestionsWriteItems13To15) {
  testing_support::TempFolder folder;
  fs::create_directory(folder.path() / "qwk");
  const std::string items = testing_support::configText(
      {.editor = "nano", .alias = "Pat", .packets = "./qwk/", .autoCycle = "N", .headers = "S"});
  struct Case {
    std::string before;   // the file's items after 11
    std::string answers;  // to the speech questions
    std::string after;
    bool silenceAsked;
  };
  for (const Case& c : {Case{"", "1\n\n\n", "0\n1\n", true},
                        {"", "\n1\n", "0\n0\n1\n", false},
                        {"1\n", "\n\nl\n", "1\n0\n0\nL\n", true},
                        {"0\n2\n0\nL\n", "\n\ns\n", "0\n2\n", true},
                        {"0\n2\n1\n", "\n\n", "0\n2\n1\n", false},
                        {"0\n7\nx\nQ\n", "\n\n\n", "", true}}) {
    SCOPED_TRACE(c.before + "/" + c.answers);
    folder.write("zoravel.cfg", items + c.before);
    SetupRun run = setup(std::string(10, '\n') + c.answers + "\n\n\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(folder.read("zoravel.cfg"), items + c.after);
    EXPECT_NE(run.output.find("Speech output: 0 own engine, 1 speech-dispatcher"),
              std::string::npos);
    EXPECT_EQ(run.output.find("Speech: S spoken, L silent") != std::string::npos, c.silenceAsked);
  }
}

// Item 16, the boards that take answers in UTF-8: IDs in capitals, "0" for none, written
// only when some board is named.
TEST(Setup, TheBoardsTakingUtf8AreItem16) {
  testing_support::TempFolder folder;
  fs::create_directory(folder.path() / "qwk");
  const std::string items = testing_support::configText(
      {.editor = "nano", .alias = "Pat", .packets = "./qwk/", .autoCycle = "N", .headers = "S"});
  struct Case {
    std::string before, answer, after;
  };
  for (const Case& c : {Case{"", "hispamsx, vision3\n", "0\n0\n0\nS\nHISPAMSX VISION3\n"},
                        {"0\n0\n0\nS\nHISPAMSX\n", "\n", "0\n0\n0\nS\nHISPAMSX\n"},
                        {"0\n0\n0\nS\nHISPAMSX\n", "0\n", ""}}) {
    SCOPED_TRACE(c.before + "/" + c.answer);
    folder.write("zoravel.cfg", items + c.before);
    SetupRun run = setup(std::string(13, '\n') + c.answer + "\n\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(folder.read("zoravel.cfg"), items + c.after);
    EXPECT_NE(run.output.find("Boards that take answers in UTF-8"), std::string::npos);
  }
}

// Item 17, the archive of kept mail: on unless the file says "0", and written only off.
TEST(Setup, KeepingMailIsItem17) {
  testing_support::TempFolder folder;
  fs::create_directory(folder.path() / "qwk");
  const std::string items = testing_support::configText(
      {.editor = "nano", .alias = "Pat", .packets = "./qwk/", .autoCycle = "N", .headers = "S"});
  struct Case {
    std::string before, answer, after;
  };
  for (const Case& c : {Case{"", "0\n", "0\n0\n0\nS\n0\n0\n"},
                        {"0\n0\n0\nS\n0\n0\n", "\n", "0\n0\n0\nS\n0\n0\n"},
                        {"0\n0\n0\nS\n0\n0\n", "1\n", ""}}) {
    SCOPED_TRACE(c.before + "/" + c.answer);
    folder.write("zoravel.cfg", items + c.before);
    SetupRun run = setup(std::string(14, '\n') + c.answer + "\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(folder.read("zoravel.cfg"), items + c.after);
    EXPECT_NE(run.output.find("Keep every packet's mail in your archive"), std::string::npos);
    EXPECT_EQ(reader::readConfig(folder.file("zoravel.cfg")).keepMail, c.after.empty());
  }
}

TEST(Setup, TheLastQuestionAddsABoardToMailrunCfgOnlyWhenAsked) {
  testing_support::TempFolder folder;
  fs::create_directory(folder.path() / "packets");
  const std::string tenEnters(15, '\n');
  folder.write("mailrun.cfg", "# boards\nOTHER ftp://other.example.org/");
  SetupRun run = setup(tenEnters +
                       "My.Board\n"         // not an ID
                       "MyBoard\n"          // ...
                       "bbs.example.org\n"  // no scheme
                       "ftps://bbs.example.org/\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(folder.read("mailrun.cfg"),
            "# boards\nOTHER ftp://other.example.org/\nMyBoard ftps://bbs.example.org/\n");
  for (const char* shown :
       {"its ID, or NONE [NONE]: ", "only letters, digits", "URL of MyBoard's packet folder",
        "begins with ftp://", "Run zoravel-mailrun in this folder"})
    EXPECT_NE(run.output.find(shown), std::string::npos) << shown << "\n" << run.output;

  // A board already listed is not added twice; NONE and Enter add none.
  for (const char* answer : {"myboard\n", "NONE\n", "\n"}) {
    SetupRun again = setup(tenEnters + answer);
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(folder.read("mailrun.cfg"),
              "# boards\nOTHER ftp://other.example.org/\nMyBoard ftps://bbs.example.org/\n");
  }
}

}  // namespace
