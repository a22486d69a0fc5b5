// The reader on the real terminal when the outside world interferes: ended by SIGTERM or
// a dropped terminal (SIGHUP) after writing a reply, it gives the terminal back and the
// next start saves the reply; a file size limit ends it with "Disk full", the terminal
// given back and the replies kept; a terminal smaller than 80 x 25 gets a plain message,
// and the reader's screen comes back once the terminal is large enough again.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/demo_session.h"
#include "e2e/tmux.h"
#include "pc/archive/archive.h"
#include "qwk/reply_file.h"
#include "support/headless.h"
#include "support/reader_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing_support::kCommandBar;
const std::string kMainMenu = "ZORAVEL (tm) MAIN MENU";
const std::string kPacketList = "<Space Bar> to Relist";

using testing_support::fileText;

// Text without its blanks and line ends, so a line the pane wrapped is found whole.
std::string withoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
  return text;
}

class Interference : public ::testing::Test {
 protected:
  void SetUp() override {
    // An editor that adds one line to the file it is given.
    e2e::prepareDemoFolderWithLineAddingEditor(folder.path());
  }

  // The reader, started by a shell that notes its process number and, once it has ended,
  // shows whether the terminal's line editing is back on.
  e2e::TmuxSession startNotingThePid() {
    return e2e::TmuxSession({.command = {"/bin/sh", "-c",
                                         "sh -c 'echo $$ > reader.pid; exec \"$0\" /S' \"$0\"; "
                                         "stty -a | tr ' ' '\\n' | grep -x -e icanon -e -icanon",
                                         ZORAVEL_READER},
                             .cwd = folder.path()});
  }

  std::vector<qwk::StoredReply> repliesInReplyPacket() {
    fs::path unpacked = folder.path() / "unpacked";
    fs::create_directories(unpacked);
    pc::archive::extract((folder.path() / "packets" / "demo.rep").string(), unpacked.string(),
                         [](std::string_view) {});
    return qwk::ReplyFile((unpacked / "DEMO.MSG").string()).replies();
  }

  testing_support::TempFolder folder;
};

class EndedBySignal : public Interference, public ::testing::WithParamInterface<int> {};

TEST_P(EndedBySignal, TheTerminalIsGivenBackAndTheNextStartSavesTheReply) {
  {
    e2e::TmuxSession s = startNotingThePid();
    ASSERT_NO_FATAL_FAILURE(e2e::replyToTheFirstDemoMessage(s));
    int pid = std::stoi(fileText(folder.path() / "reader.pid"));
    ASSERT_EQ(::kill(pid, GetParam()), 0);
    ASSERT_TRUE(s.waitForExit(20s)) << s.screenText();
    ASSERT_TRUE(s.waitForText("icanon")) << s.screenText();
    EXPECT_EQ(s.screenText().find("-icanon"), std::string::npos) << s.screenText();
  }
  EXPECT_FALSE(fs::exists(folder.path() / "packets" / "demo.rep"));

  // The rescue's notice is read while it stays.
  e2e::TmuxSession again(
      {.command = {ZORAVEL_READER, "/S"}, .cwd = folder.path(), .env = {e2e::kLastingTimeScale}});
  ASSERT_TRUE(again.waitForText("EARLIER REPLIES SAVED IN", 20s)) << again.screenText();
  ASSERT_TRUE(again.waitForText(kPacketList, 20s)) << again.screenText();
  again.sendKeys("q");
  ASSERT_TRUE(again.waitForText("THANK YOU FOR USING", 20s)) << again.screenText();
  std::vector<qwk::StoredReply> replies = repliesInReplyPacket();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].header.to.substr(0, 13), "MAREN OKAFOR ");
}

// Input that ends must end the reader, not leave it polling at full speed for ever.
TEST_F(Interference, WithoutTerminalInputTheReaderEndsAtOnce) {
  e2e::TmuxSession s(
      {.command = {"/bin/sh", "-c", "\"$0\" /S </dev/null; echo \"status=$?\"", ZORAVEL_READER},
       .cwd = folder.path()});
  ASSERT_TRUE(s.waitForText("status=", 20s)) << s.screenText();
  EXPECT_EQ(s.screenText().find("status=0"), std::string::npos) << s.screenText();
  EXPECT_NE(s.screenText().find("The terminal's input has ended."), std::string::npos)
      << s.screenText();
}

TEST_F(Interference, ATerminalThatGoesAwayWhileHangUpsAreIgnoredEndsTheReader) {
  int pid = 0;
  {
    e2e::TmuxSession s({.command = {"/bin/sh", "-c",
                                    "trap '' HUP; sh -c 'echo $$ > reader.pid; exec \"$0\" /S' "
                                    "\"$0\"; echo $? > reader.status",
                                    ZORAVEL_READER},
                        .cwd = folder.path()});
    ASSERT_TRUE(s.waitForText(kPacketList, 20s)) << s.screenText();
    pid = std::stoi(fileText(folder.path() / "reader.pid"));
  }  // the session and its terminal are gone
  EXPECT_TRUE(e2e::waitUntil([&] { return ::kill(pid, 0) != 0; }, 20s))
      << "the reader still runs without its terminal";
  e2e::waitUntil([&] { return fs::exists(folder.path() / "reader.status"); }, 20s);
  std::string status = fileText(folder.path() / "reader.status");
  EXPECT_FALSE(status.empty());
  EXPECT_NE(status, "0\n");
}

// Under a file size limit the write fails instead of the kernel ending the reader with
// SIGXFSZ: the message file of the packet (6.5 kB) does not fit under four blocks (2 or
// 4 kB, as the shell counts them), the reply the start saved into the reply packet does.
TEST_F(Interference, AFileSizeLimitEndsTheReaderWithDiskFullTheTerminalBackAndRepliesKept) {
  {
    e2e::TmuxSession s = startNotingThePid();
    ASSERT_NO_FATAL_FAILURE(e2e::replyToTheFirstDemoMessage(s));
    ASSERT_EQ(::kill(std::stoi(fileText(folder.path() / "reader.pid")), SIGTERM), 0);
    ASSERT_TRUE(s.waitForExit(20s)) << s.screenText();
  }
  e2e::TmuxSession s({.command = {"/bin/sh", "-c",
                                  "ulimit -f 4; \"$0\" /S; echo \"status=$?\"; "
                                  "stty -a | tr ' ' '\\n' | grep -x -e icanon -e -icanon",
                                  ZORAVEL_READER},
                      .cwd = folder.path(),
                      .env = {e2e::kLastingTimeScale}});
  ASSERT_TRUE(s.waitForText("EARLIER REPLIES SAVED IN", 20s)) << s.screenText();
  ASSERT_NO_FATAL_FAILURE(e2e::answerDemoQuestions(s, e2e::Headers::Silent));
  ASSERT_TRUE(s.waitForText("icanon", 20s)) << s.screenText();
  std::string screen = s.screenText();
  EXPECT_NE(screen.find("Disk full"), std::string::npos) << screen;
  EXPECT_NE(screen.find("status=1"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("-icanon"), std::string::npos) << screen;
  std::vector<qwk::StoredReply> replies = repliesInReplyPacket();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].header.to.substr(0, 13), "MAREN OKAFOR ");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "Terminate" : "HangUp");
                         });

TEST_F(Interference, ASmallTerminalGetsAMessageAndTheScreenComesBackWhenLargeEnough) {
  // The goodbye stays on the terminal, however soon the reader ends after it.
  e2e::TmuxSession s({.command = {ZORAVEL_READER, "/S"},
                      .cwd = folder.path(),
                      .cols = 60,
                      .rows = 20,
                      .alternateScreen = false});
  ASSERT_TRUE(s.waitForText("needs a terminal of at least 80 x 25", 20s)) << s.screenText();
  s.resize(80, 25);
  ASSERT_TRUE(s.waitForText(kPacketList, 20s)) << s.screenText();
  s.resize(79, 25);
  ASSERT_TRUE(s.waitForText("this one is 79x25.", 20s)) << s.screenText();
  EXPECT_EQ(s.screenText().find(kPacketList), std::string::npos) << s.screenText();
  s.resize(100, 30);
  ASSERT_TRUE(s.waitForText(kPacketList, 20s)) << s.screenText();
  s.sendKeys("q");
  ASSERT_TRUE(s.waitForText("THANK YOU FOR USING", 20s)) << s.screenText();
}

// What ends the reader early is said where it stays: under the shell's prompt, after the
// screen is given back.
TEST_F(Interference, AReasonForEndingEarlyStaysOnTheTerminal) {
  struct Case {
    const char* what;
    int cols, rows;
    std::function<void(e2e::TmuxSession&)> act;
    const char* reason;
    const char* status;
  };
  const Case cases[] = {
      {"no packets", 80, 25, [](e2e::TmuxSession&) {},
       "ZORAVEL: no QWK packets in the packet folder ./packets/; put one there, or run instaro "
       "to name another.",
       "status=1"},
      {"Ctrl+C while the terminal is too small", 60, 20,
       [](e2e::TmuxSession& s) {
         ASSERT_TRUE(s.waitForText("needs a terminal of at least", 20s)) << s.screenText();
         s.sendKeys(e2e::key::CtrlC);
       },
       "ZORAVEL needs a terminal of at least 80 x 25; this one is 60x20.", "status=130"},
  };
  fs::remove(folder.path() / "packets" / "DEMO.QWK");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TmuxSession s(
        {.command = {"/bin/sh", "-c", "\"$0\" /S 2>&1; echo \"status=$?\"", ZORAVEL_READER},
         .cwd = folder.path(),
         .cols = c.cols,
         .rows = c.rows});
    c.act(s);
    ASSERT_TRUE(s.waitForText("status=", 20s)) << s.screenText();
    std::string screen = withoutBlanks(s.screenText());
    EXPECT_NE(screen.find(withoutBlanks(c.reason)), std::string::npos) << s.screenText();
    EXPECT_NE(screen.find(c.status), std::string::npos) << s.screenText();
  }
}

}  // namespace
