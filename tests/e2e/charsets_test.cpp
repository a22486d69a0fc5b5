// Text as the board and the user mean it, on the real terminal: a real board's whole
// subjects from HEADERS.DAT, a UTF-8 message shown with its accents beside a CP437 one,
// and an answer typed in UTF-8 reaching the reply packet as CP437, one line per line typed,
// with the board's HEADERS.DAT beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/demo_session.h"
#include "e2e/tmux.h"
#include "mkqwk_lib/description.h"
#include "mkqwk_lib/packet.h"
#include "pc/archive/archive.h"
#include "pc/text/user_text.h"
#include "qwk/headers_dat.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::fileText;

const std::string kReader = ZORAVEL_READER;

const char* kUtf8Packet = R"(door: 0,BOARD
user: PAT RIVERS
conference 1 Main
message
conference: 1
number: 10
from: "Jos\xC3\xA9 Mu\xC3\xB1oz"
to: PAT RIVERS
subject: "Espa\xC3\xB1a"
headers <<H
Utf8 = true
Message-ID: <10@board>
Sender: Jos\xC3\xA9 Mu\xC3\xB1oz
Subject: Espa\xC3\xB1a y S\xC3\xA3o Paulo
H
text lf <<T
Hola desde Espa\xC3\xB1a \xE2\x80\x9Cya\xE2\x80\x9D \xE2\x80\x94 S\xC3\xA3o \xE6\x97\xA5\xE6\x9C\xAC.
T
message
conference: 1
number: 11
from: "Ren\x82"
subject: "Caf\x82"
text <<T
Caf\x82 con le\xA4a \xC9\xCD\xBB
T
)";

class Charsets : public ::testing::Test {
 protected:
  // The demo's configuration, its editor `editor`, and one packet in ./packets.
  void prepare(const std::string& editor) {
    std::string config = fileText(e2e::demoSourceFolder() / "zoravel.cfg");
    std::ofstream(folder.path() / "zoravel.cfg", std::ios::binary)
        << editor + config.substr(config.find('\n'));
    fs::create_directory(folder.path() / "packets");
  }

  void start() {
    s.emplace(e2e::TmuxOptions{.command = {kReader, "/S"}, .cwd = folder.path()});
    ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(*s, e2e::Headers::Silent, 60s));
  }

  // From the main menu: every conference, every writer (a packet without a board name
  // has no board block before its first message).
  void readFromTheStart() {
    s->sendKeys("c");
    ASSERT_TRUE(s->waitForText("Conf # to Scan:", 20s)) << s->screenText();
    s->sendKeys(e2e::key::Enter);
    ASSERT_TRUE(s->waitForText("Search Name [FROM]: ALL", 20s)) << s->screenText();
    s->sendKeys(e2e::key::Enter);
  }

  void quit() {
    s->sendKeys("m");
    ASSERT_TRUE(s->waitForText("ZORAVEL (tm) MAIN MENU", 20s)) << s->screenText();
    s->sendKeys("q");
    ASSERT_TRUE(s->waitForExit(30s)) << s->screenText();
  }

  testing_support::TempFolder folder;
  std::optional<e2e::TmuxSession> s;
};

TEST_F(Charsets, ARealBoardsWholeSubjectIsOnTheScreen) {
  prepare("nano");
  ASSERT_NO_FATAL_FAILURE(e2e::putTheBoardPacket(folder.path()));
  ASSERT_NO_FATAL_FAILURE(start());
  s->sendKeys("/");
  ASSERT_TRUE(s->waitForText("Text To Search For", 20s)) << s->screenText();
  s->sendKeys("decorations yet");
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("MESSAGES HOLDING", 60s)) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("BBS Name:", 20s)) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  // The header block holds only "Have you taken down your ".
  EXPECT_TRUE(s->waitForText("Subject: Have you taken down your Christmas decorations yet?", 20s))
      << s->screenText();
  ASSERT_NO_FATAL_FAILURE(quit());
}

// The answer's editor gets the quote in UTF-8 and gives back what the user typed in UTF-8:
// accents, curly quotes, a dash and a word of Japanese; the answer to a UTF-8 message
// keeps all of it, in UTF-8 with LF line ends, and says so in HEADERS.DAT.
TEST_F(Charsets, AUtf8MessageShownAndAnsweredInTheUsersCharacterSet) {
  prepare("./edit-utf8");
  std::ofstream(folder.path() / "edit-utf8") << "#!/bin/sh\ncp \"$1\" seen.txt\n"
                                                "cat typed.txt >> \"$1\"\n";
  fs::permissions(folder.path() / "edit-utf8", fs::perms::owner_all);
  std::ofstream(folder.path() / "typed.txt", std::ios::binary)
      << "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x80\x9C"
         "aus\xE2\x80\x9D K\xC3\xB6ln \xE2\x80\x94 ok\n"
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n"
         "fin\n";
  mkqwk::writeArchive(mkqwk::parseDescription(kUtf8Packet),
                      (folder.path() / "packets" / "BOARD.QWK").string());
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(readFromTheStart());
  ASSERT_TRUE(s->waitForText("Message #: 10", 20s)) << s->screenText();
  EXPECT_TRUE(s->waitForText("From: Jos\xC3\xA9 Mu\xC3\xB1oz", 5s)) << s->screenText();
  EXPECT_TRUE(
      s->waitForText("Subject: Espa\xC3\xB1"
                     "a y Sao Paulo",
                     5s))
      << s->screenText();
  // Characters CP437 lacks in the text show as they are.
  EXPECT_TRUE(
      s->waitForText("Hola desde Espa\xC3\xB1"
                     "a \xE2\x80\x9Cya\xE2\x80\x9D \xE2\x80\x94 S\xC3\xA3o "
                     "\xE6\x97\xA5\xE6\x9C\xAC.",
                     5s))
      << s->screenText();

  s->sendKeys(e2e::key::Enter);  // the CP437 message beside it, unchanged
  ASSERT_TRUE(s->waitForText("Message #: 11", 20s)) << s->screenText();
  EXPECT_TRUE(
      s->waitForText("Caf\xC3\xA9 con le\xC3\xB1"
                     "a \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97",
                     5s))
      << s->screenText();
  EXPECT_TRUE(s->waitForText("From: Ren\xC3\xA9", 5s)) << s->screenText();
  s->sendKeys("m");
  ASSERT_TRUE(s->waitForText("ZORAVEL (tm) MAIN MENU", 20s)) << s->screenText();

  s->sendKeys("c");  // again: the status box is not shown twice
  ASSERT_TRUE(s->waitForText("Conf # to Scan:", 20s)) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("Message #: 10", 20s)) << s->screenText();
  s->sendKeys("r");
  ASSERT_TRUE(s->waitForText("* ZORAVEL *", 20s)) << s->screenText();
  EXPECT_NE(s->screenText().find("TO: Jos\xC3\xA9 Mu\xC3\xB1oz"), std::string::npos)
      << s->screenText();
  s->sendKeys(e2e::key::F10);
  ASSERT_TRUE(s->waitForText("<F1> Redit", 20s)) << s->screenText();
  s->sendKeys(e2e::key::F10);
  ASSERT_TRUE(s->waitForTextGone("<F1> Redit", 20s)) << s->screenText();
  ASSERT_TRUE(s->waitForText("(<\xE2\x94\x98)Next", 20s)) << s->screenText();
  ASSERT_NO_FATAL_FAILURE(quit());

  std::string seen = fileText(folder.path() / "seen.txt");
  // The quote in UTF-8, as the board wrote it.
  EXPECT_NE(seen.find("JM> Hola desde Espa\xC3\xB1"
                      "a \xE2\x80\x9Cya\xE2\x80\x9D \xE2\x80\x94 S\xC3\xA3o "
                      "\xE6\x97\xA5\xE6\x9C\xAC."),
            std::string::npos)
      << seen;
  for (std::size_t at = 0; at < seen.size();) ASSERT_TRUE(pc::nextUtf8(seen, at)) << seen;

  fs::path unpacked = folder.path() / "unpacked";
  fs::create_directory(unpacked);
  pc::archive::extract((folder.path() / "packets" / "BOARD.rep").string(), unpacked.string(),
                       [](std::string_view) {});
  std::string messages = fileText(unpacked / "BOARD.MSG");
  EXPECT_NE(messages.find("\nGr\xC3\xBC\xC3\x9F"
                          "e \xE2\x80\x9C"
                          "aus\xE2\x80\x9D K\xC3\xB6ln \xE2\x80\x94 ok\n"
                          "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n"
                          "fin\n"),
            std::string::npos)
      << messages;
  EXPECT_EQ(messages.substr(128 + 21, 11), "JOS\x82 MU\xA4OZ ");
  qwk::HeadersDat headers = qwk::HeadersDat::parse(fileText(unpacked / "HEADERS.DAT"));
  const qwk::HeaderFields* section = headers.find(0x80);
  ASSERT_TRUE(section);
  EXPECT_EQ(section->inReplyTo, "<10@board>");
  EXPECT_TRUE(section->utf8);
  EXPECT_EQ(section->subject,
            "Espa\xC3\xB1"
            "a y S\xC3\xA3o Paulo");
}

}  // namespace
