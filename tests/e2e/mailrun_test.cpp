// The mail run as a person meets it: a mail folder set up by instaro with a board, the
// board's FTP server holding the packet, zoravel-mailrun fetching it at the terminal,
// zoravel reading it and writing an answer, and the next run sending that answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "e2e/demo_session.h"
#include "e2e/tmux.h"
#include "mailrun/test_board.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "qwk/reply_file.h"
#include "support/config_text.h"
#include "support/headless.h"
#include "support/packets.h"
#include "support/reader_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace mailrun_testing;

// The demo packet as the board MYBOARD sends it: its ID names the reply packet.
std::string myBoardPacket() {
  std::string text = fileText(e2e::demoSourceFolder() / "demo-packet.txt");
  const std::string door = "door: 0,DEMO";
  return text.replace(text.find(door), door.size(), "door: 0,MYBOARD");
}

using testing_support::kCommandBar;

class MailRunJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::optional<std::string> why = serverMissing()) GTEST_SKIP() << *why;
    fs::create_directories(mail);
    writeFile(mail / "add-a-line", "#!/bin/sh\nprintf 'Added by the editor.\\r\\n' >> \"$1\"\n");
    fs::permissions(mail / "add-a-line", fs::perms::owner_all);
  }

  e2e::TmuxSession start(std::vector<std::string> command) const {
    return e2e::TmuxSession(
        {.command = std::move(command), .cwd = mail, .env = {{"HOME", home.string()}}});
  }

  void answer(e2e::TmuxSession& s,
              const std::vector<std::pair<std::string, std::string>>& questions) const {
    for (const auto& [question, typed] : questions) {
      ASSERT_TRUE(s.waitForText(question)) << "waiting for " << question << "\n" << s.screenText();
      if (!typed.empty()) s.sendKeys(typed);
      s.sendKeys(e2e::key::Enter);
    }
  }

  void setUpWithInstaro(const TestBoard& board) {
    e2e::TmuxSession s = start({ZORAVEL_BINARY_DIR "/src/instaro/instaro"});
    ASSERT_NO_FATAL_FAILURE(
        answer(s, {{"Editor command for the messages you write", "./add-a-line"},
                   {"File added to every message you write", ""},
                   {"Your alias", "Sparky"},
                   {"Folder that holds your QWK packets", ""},
                   {"Create it (Y/N)", ""},
                   {"Automatic message cycle", ""},
                   {"Message headers", ""},
                   {"Voice tone", ""},
                   {"Voice volume", ""},
                   {"Voice pitch", ""},
                   {"Voice speed", ""},
                   {"Speech output", ""},
                   {"Screen-reader mode", ""},
                   {"Speech: S spoken", ""},
                   {"Boards that take answers in UTF-8", ""},
                   {"Keep every packet's mail in your archive", ""},
                   {"Board for zoravel-mailrun", "MYBOARD"},
                   {"URL of MYBOARD's packet folder", board.url()}}));
    ASSERT_TRUE(s.waitForExit()) << s.screenText();
    ASSERT_EQ(s.exitStatus(), 0) << s.screenText();
    ASSERT_EQ(fileText(mail / "mailrun.cfg"), "MYBOARD " + board.url() + "\n");
  }

  // Runs the mail run at the terminal; its screen when it ended, as one text (a line
  // wrapped at the edge reads whole).
  std::string mailRun(int expectedStatus = 0) const {
    e2e::TmuxSession s = start({ZORAVEL_MAILRUN});
    EXPECT_TRUE(s.waitForExit(30s)) << s.screenText();
    EXPECT_EQ(s.exitStatus(), expectedStatus) << s.screenText();
    std::string screen = wholeScreen(s);
    EXPECT_EQ(screen.find(kPassword), std::string::npos) << screen;
    return screen;
  }

  static std::string wholeScreen(const e2e::TmuxSession& s) {
    std::string text;
    for (std::string row : s.capture())
      text += row.size() < static_cast<std::size_t>(s.cols())
                  ? row.append(s.cols() - row.size(), ' ')
                  : row;
    return text;
  }

  // A mail folder with the packet already fetched, and the editor that adds a line.
  void setUpWithPacket(const TestBoard& board) {
    writeFile(mail / "zoravel.cfg", testing_support::configText({.editor = "./add-a-line",
                                                                 .alias = "Sparky",
                                                                 .packets = "./packets/",
                                                                 .autoCycle = "X",
                                                                 .headers = "X"}));
    writeFile(mail / "mailrun.cfg", "MYBOARD " + board.url() + "\n");
    writeFile(home / ".netrc",
              "machine 127.0.0.1 login " + std::string(kUser) + " password " + kPassword + "\n");
    fs::permissions(home / ".netrc", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(mail / "packets");
    testing_support::buildPacket(myBoardPacket(), (mail / "packets/MYBOARD.QWK").string());
  }

  // The mail run in a mail folder without a .netrc: it asks for the login at the terminal.
  e2e::TmuxSession startWithoutNetrc(const TestBoard& board) {
    writeFile(mail / "zoravel.cfg",
              testing_support::configText(
                  {.editor = "nano", .alias = "Pat", .packets = "./packets/", .headers = "S"}));
    fs::create_directories(mail / "packets");
    writeFile(mail / "mailrun.cfg", "MYBOARD " + board.url() + "\n");
    return start({ZORAVEL_MAILRUN});
  }

  // Types the user name and `password` at the mail run's prompts; waits for it to end.
  static void typeTheLogin(e2e::TmuxSession& s, const std::string& password) {
    ASSERT_TRUE(s.waitForText("User name at 127.0.0.1:")) << s.screenText();
    s.sendKeys(kUser);
    s.sendKeys(e2e::key::Enter);
    ASSERT_TRUE(s.waitForText("Password for pat at 127.0.0.1:")) << s.screenText();
    s.sendKeys(password);
    s.sendKeys(e2e::key::Enter);
    ASSERT_TRUE(s.waitForExit(30s)) << s.screenText();
  }

  // The replies a reply packet holds.
  std::size_t repliesIn(const fs::path& replyPacket) const {
    fs::path unpacked = folder.path() / "unpacked";
    fs::remove_all(unpacked);
    fs::create_directories(unpacked);
    pc::archive::extract(replyPacket.string(), unpacked.string(), [](std::string_view) {});
    return qwk::ReplyFile(pc::files::resolve((unpacked / "MYBOARD.MSG").string())).replies().size();
  }

  std::vector<fs::path> sentPackets() const {
    std::vector<fs::path> sent;
    for (const fs::directory_entry& e : fs::directory_iterator(mail / "sent")) sent.push_back(e);
    std::sort(sent.begin(), sent.end());
    return sent;
  }

  void answerTheFirstMessage() {
    e2e::TmuxSession s = start({ZORAVEL_READER, "/S"});
    ASSERT_NO_FATAL_FAILURE(e2e::replyToTheFirstDemoMessage(s));
    ASSERT_NO_FATAL_FAILURE(e2e::leaveFromAMessage(s));
  }

  testing_support::TempFolder folder;
  fs::path home = folder.path() / "home";
  fs::path mail = home / "mail";
};

TEST_F(MailRunJourney, FetchReadAnswerAndTheNextRunSendsTheAnswer) {
  TestBoard board;
  ASSERT_TRUE(board.running());
  std::string packet = fileText(
      testing_support::buildPacket(myBoardPacket(), (board.root() / "MYBOARD.QWK").string()));
  writeFile(home / ".netrc",
            "machine 127.0.0.1 login " + std::string(kUser) + " password " + kPassword + "\n");
  fs::permissions(home / ".netrc", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_NO_FATAL_FAILURE(setUpWithInstaro(board));

  std::string first = mailRun();
  EXPECT_NE(first.find("MYBOARD: fetched MYBOARD.QWK"), std::string::npos) << first;
  EXPECT_NE(first.find("MYBOARD.QWK [################] "), std::string::npos) << first;
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.QWK"), packet);
  fs::remove(board.root() / "MYBOARD.QWK");  // a board hands a packet out once

  ASSERT_NO_FATAL_FAILURE(answerTheFirstMessage());
  std::string reply = fileText(mail / "packets/myboard.rep");
  ASSERT_FALSE(reply.empty());

  std::string second = mailRun();
  EXPECT_NE(second.find("MYBOARD: sent myboard.rep"), std::string::npos) << second;
  EXPECT_NE(second.find("no new mail"), std::string::npos) << second;
  EXPECT_EQ(fileText(board.root() / "MYBOARD.REP"), reply);
  EXPECT_FALSE(fs::exists(mail / "packets/myboard.rep"));
  std::vector<fs::path> sent;
  for (const fs::directory_entry& e : fs::directory_iterator(mail / "sent")) sent.push_back(e);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(fileText(sent[0]), reply);
}

TEST_F(MailRunJourney, WithoutANetrcTheTerminalAsksAndThePasswordIsNeverShown) {
  TestBoard board;
  ASSERT_TRUE(board.running());
  std::string packet = fileText(
      testing_support::buildPacket(myBoardPacket(), (board.root() / "MYBOARD.QWK").string()));
  e2e::TmuxSession s = startWithoutNetrc(board);
  ASSERT_NO_FATAL_FAILURE(typeTheLogin(s, kPassword));
  EXPECT_EQ(s.exitStatus(), 0) << s.screenText();
  EXPECT_EQ(s.screenText().find(kPassword), std::string::npos) << s.screenText();
  EXPECT_EQ(fileText(mail / "packets/MYBOARD.QWK"), packet);
  EXPECT_EQ(fileText(mail / "mailrun.cfg"), "MYBOARD " + board.url() + "\n");
}

// The reply packet is moved to a sending name before the upload: an answer written while
// the board holds the upload makes a new reply packet, which the next run sends; only what
// was uploaded goes to sent/.
TEST_F(MailRunJourney, AnAnswerWrittenWhileTheUploadIsHeldIsSentByTheNextRun) {
  TestBoard board({.holdUploads = true});
  ASSERT_TRUE(board.running());
  setUpWithPacket(board);
  ASSERT_NO_FATAL_FAILURE(answerTheFirstMessage());
  std::string first = fileText(mail / "packets/myboard.rep");

  e2e::TmuxSession run = start({ZORAVEL_MAILRUN});
  ASSERT_TRUE(board.waitForHeldUpload()) << run.screenText();
  ASSERT_NO_FATAL_FAILURE(answerTheFirstMessage());
  board.releaseUploads();
  ASSERT_TRUE(run.waitForExit(30s)) << run.screenText();
  EXPECT_EQ(run.exitStatus(), 0) << run.screenText();
  EXPECT_EQ(fileText(board.root() / "MYBOARD.REP"), first);
  ASSERT_EQ(sentPackets().size(), 1u);
  EXPECT_EQ(fileText(sentPackets()[0]), first);
  // The new packet holds the new answer alone: the first one is not sent twice.
  ASSERT_TRUE(fs::exists(mail / "packets/myboard.rep"));
  EXPECT_EQ(repliesIn(mail / "packets/myboard.rep"), 1u);
  std::string second = fileText(mail / "packets/myboard.rep");

  std::string next = mailRun();
  EXPECT_NE(next.find("MYBOARD: sent myboard.rep"), std::string::npos) << next;
  EXPECT_EQ(fileText(board.root() / "MYBOARD.REP"), second);
  EXPECT_EQ(sentPackets().size(), 2u);
  EXPECT_FALSE(fs::exists(mail / "packets/myboard.rep"));
}

// While the reader has the board's packet open, the replies it brought in go back into the
// reply packet on leaving: the mail run leaves that packet for its next run.
TEST_F(MailRunJourney, AReplyPacketTheReaderHasOpenWaitsForTheNextRun) {
  TestBoard board;
  ASSERT_TRUE(board.running());
  setUpWithPacket(board);
  ASSERT_NO_FATAL_FAILURE(answerTheFirstMessage());
  std::string reply = fileText(mail / "packets/myboard.rep");

  e2e::TmuxSession reader = start({ZORAVEL_READER, "/S"});
  ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(reader));
  std::string during = mailRun();
  EXPECT_NE(during.find("MYBOARD: myboard.rep waits: zoravel has MYBOARD's packet open (process "),
            std::string::npos)
      << during;
  EXPECT_FALSE(fs::exists(board.root() / "MYBOARD.REP"));
  reader.sendKeys("q");
  ASSERT_TRUE(reader.waitForExit(30s)) << reader.screenText();
  EXPECT_EQ(fileText(mail / "packets/myboard.rep"), reply);

  std::string after = mailRun();
  EXPECT_NE(after.find("MYBOARD: sent myboard.rep"), std::string::npos) << after;
  EXPECT_EQ(fileText(board.root() / "MYBOARD.REP"), reply);
}

// A password typed at the prompt and refused is said to be so, not sent to a terminal the
// person is already at.
TEST_F(MailRunJourney, ARefusedTypedPasswordIsSaidToBeWrong) {
  TestBoard board;
  ASSERT_TRUE(board.running());
  e2e::TmuxSession s = startWithoutNetrc(board);
  ASSERT_NO_FATAL_FAILURE(typeTheLogin(s, "not-the-password"));
  EXPECT_EQ(s.exitStatus(), 1) << s.screenText();
  std::string screen = wholeScreen(s);
  EXPECT_NE(screen.find("the board refused the login typed"), std::string::npos) << screen;
  EXPECT_NE(screen.find("check the user name and the password"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("at a terminal"), std::string::npos) << screen;
}

}  // namespace
