// Answering a message of the demo packet on the real terminal at 80 x 25, silently: R at
// the pause, the outside editor (a script that adds a line), F10 twice, Q from the main
// menu; the reply packet then holds the answer, and the reply index lists it next time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/demo_session.h"
#include "e2e/tmux.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "qwk/reply_file.h"
#include "support/headless.h"
#include "support/reader_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing_support::kCommandBar;
const std::string kMainMenu = "ZORAVEL (tm) MAIN MENU";

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class DemoReply : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration with an editor that adds one line to the file it is given.
    e2e::prepareDemoFolderWithLineAddingEditor(folder.path());
  }

  // Starts the reader and opens the demo packet up to its main menu.
  void openDemo() {
    s.emplace(e2e::TmuxOptions{.command = {ZORAVEL_READER, "/S"}, .cwd = folder.path()});
    ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(*s));
  }

  void quitFromTheMainMenu() { quitFromTheMainMenu(*s); }
  static void quitFromTheMainMenu(e2e::TmuxSession& t) {
    ASSERT_TRUE(t.waitForText(kMainMenu, 20s)) << t.screenText();
    t.sendKeys("q");
    ASSERT_TRUE(t.waitForExit(30s)) << t.screenText();
  }

  // R at the first message's pause, the editor, F10 twice, back to the main menu and out.
  void answerTheFirstMessage() { answerTheFirstMessage(*s); }
  static void answerTheFirstMessage(e2e::TmuxSession& t) {
    ASSERT_NO_FATAL_FAILURE(e2e::readTheFirstDemoMessage(t));
    ASSERT_NO_FATAL_FAILURE(e2e::startAReply(t));
    EXPECT_NE(t.row(14).find("TO: MAREN OKAFOR"), std::string::npos) << t.screenText();
    ASSERT_NO_FATAL_FAILURE(e2e::saveTheReplyThroughTheEditor(t));  // the editor runs
    ASSERT_NO_FATAL_FAILURE(e2e::leaveFromAMessage(t));
  }

  testing_support::TempFolder folder;
  std::optional<e2e::TmuxSession> s;
};

TEST_F(DemoReply, AnAnswerGoesIntoTheReplyPacketAndTheIndexListsIt) {
  openDemo();
  answerTheFirstMessage();
  fs::path replyPacket = folder.path() / "packets" / "demo.rep";
  ASSERT_TRUE(fs::exists(replyPacket));
  fs::path unpacked = folder.path() / "unpacked";
  fs::create_directory(unpacked);
  pc::archive::extract(replyPacket.string(), unpacked.string(), [](std::string_view) {});
  std::string replies = (unpacked / "DEMO.MSG").string();
  ASSERT_TRUE(fs::exists(replies));
  std::string bytes = fileText(replies);
  EXPECT_EQ(bytes.substr(0, 128), "DEMO" + std::string(124, ' '));
  std::vector<qwk::StoredReply> stored = qwk::ReplyFile(replies).replies();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].header.to.substr(0, 13), "MAREN OKAFOR ");
  EXPECT_EQ(stored[0].header.from.substr(0, 11), "PAT RIVERS ");
  EXPECT_EQ(stored[0].header.number.substr(0, 2), "0 ");
  EXPECT_EQ(stored[0].header.reference, "101     ");
  std::string text = bytes.substr(256);
  EXPECT_NE(text.find("\xE3MO> Hello everyone,\xE3"), std::string::npos) << text;
  EXPECT_NE(text.find("\xE3"
                      "Added by the editor.\xE3---\xE3 \xFE ZORAVEL 4.0 \xFE "),
            std::string::npos)
      << text;

  openDemo();
  s->sendKeys("l");
  ASSERT_TRUE(s->waitForText(">uit Index", 20s)) << s->screenText();
  EXPECT_EQ(s->row(13).substr(0, 21), " 1" + std::string(7, ' ') + "MAREN OKAFOR")
      << s->screenText();
  EXPECT_NE(s->row(13).find("Welcome to the new"), std::string::npos) << s->screenText();
  s->sendKeys("q");
  quitFromTheMainMenu();
}

// Two readers started at once in one mail folder: one reads, the other says so and ends
// before it touches anything of the folder, and the first one's answer reaches the reply
// packet whole.
TEST_F(DemoReply, ASecondReaderInTheSameFolderRefusesAndTheFirstsAnswerIsKept) {
  e2e::TmuxOptions options{.command = {ZORAVEL_READER, "/S"}, .cwd = folder.path()};
  e2e::TmuxSession first(options), second(options);
  const std::string refusal = "ZORAVEL is already reading this mail folder (process ";
  e2e::TmuxSession* refused = nullptr;
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       refused == nullptr && std::chrono::steady_clock::now() < deadline;)
    for (e2e::TmuxSession* t : {&first, &second})
      if (refused == nullptr && t->waitForText(refusal, 100ms)) refused = t;
  ASSERT_NE(refused, nullptr) << first.screenText() << second.screenText();
  ASSERT_TRUE(refused->waitForExit()) << refused->screenText();
  EXPECT_EQ(refused->exitStatus(), 1) << refused->screenText();
  e2e::TmuxSession& reading = refused == &first ? second : first;

  ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(reading));
  ASSERT_NO_FATAL_FAILURE(answerTheFirstMessage(reading));
  fs::path unpacked = folder.path() / "unpacked";
  fs::create_directory(unpacked);
  pc::archive::extract((folder.path() / "packets" / "demo.rep").string(), unpacked.string(),
                       [](std::string_view) {});
  std::vector<qwk::StoredReply> stored = qwk::ReplyFile((unpacked / "DEMO.MSG").string()).replies();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].header.to.substr(0, 13), "MAREN OKAFOR ");
}

// A packet saved under a name of a browser's making: the answer goes into the board's
// own reply packet, demo.rep holding DEMO.MSG whose block 1 is DEMO, the ID of CONTROL.DAT.
TEST_F(DemoReply, APacketSavedUnderAnOddNameIsAnsweredUnderTheBoardsId) {
  fs::rename(folder.path() / "packets" / "DEMO.QWK",
             folder.path() / "packets" / "harbor-lights (1).qwk");
  openDemo();
  answerTheFirstMessage();
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder.path() / "packets"))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // The lock beside it is the board's: the mail run sends demo.rep only when it can have it.
  EXPECT_EQ(names,
            (std::vector<std::string>{".demo.rep.lock", "demo.rep", "harbor-lights (1).qwk"}));
  fs::path unpacked = folder.path() / "unpacked";
  fs::create_directory(unpacked);
  pc::archive::extract((folder.path() / "packets" / "demo.rep").string(), unpacked.string(),
                       [](std::string_view) {});
  std::string replies = pc::files::resolve((unpacked / "DEMO.MSG").string());
  ASSERT_TRUE(fs::exists(replies));
  EXPECT_EQ(fileText(replies).substr(0, 128), "DEMO" + std::string(124, ' '));
  EXPECT_EQ(qwk::ReplyFile(replies).replies().size(), 1u);
}

// A subject typed past the end of its field: the field keeps its first 37 characters, and
// the keys past them neither replace it nor start it again.
TEST_F(DemoReply, ASubjectTypedPastItsEndKeepsItsStart) {
  openDemo();
  ASSERT_NO_FATAL_FAILURE(e2e::readTheFirstDemoMessage(*s));
  ASSERT_NO_FATAL_FAILURE(e2e::startAReply(*s));
  s->sendKeys(e2e::key::Down, 2);  // TO, FROM, SUBJECT
  ASSERT_TRUE(s->waitForCursor(16, 17, 20s)) << s->screenText();
  const std::string typed = "The quick brown fox jumps over the lazy dog again and on";
  ASSERT_EQ(typed.size(), 56u);
  s->sendKeys(typed.substr(0, 55));
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForCursor(18, 20, 20s)) << s->screenText();  // on to CONFERENCE
  EXPECT_NE(s->row(16).find("SUBJECT: THE QUICK BROWN FOX JUMPS OVER THE LA "), std::string::npos)
      << s->screenText();
  s->sendKeys(e2e::key::F9);
  ASSERT_TRUE(s->waitForText(kCommandBar, 20s)) << s->screenText();
  s->sendKeys("m");
  quitFromTheMainMenu();
}

}  // namespace
