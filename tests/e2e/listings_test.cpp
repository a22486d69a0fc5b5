// The files around the messages on the real terminal at 80 x 25, with the demo packet:
// bulletins, the welcome, news and new-files texts, the attachment viewed and moved, a
// message shown with its colours, and a capture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "e2e/demo_session.h"
#include "e2e/tmux.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing_support::fileText;

const std::string kMainMenu = "ZORAVEL (tm) MAIN MENU";
const std::string kQuitLegend = "<R>edisplay ■ <Q>uit";

class DemoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::prepareDemoFolder(folder.path());
    // "FILE ATTACHMENTS NOT FOUND" is read while it stays.
    s.emplace(e2e::TmuxOptions{
        .command = {ZORAVEL_READER, "/S"}, .cwd = folder.path(), .env = {e2e::kLastingTimeScale}});
    ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(*s));
  }

  // A key of the main menu opens a text screen; "Q" leads back to the menu.
  void expectTextScreen(const std::string& key, const std::string& shows) {
    s->sendKeys(key);
    EXPECT_TRUE(s->waitForText(kQuitLegend)) << s->screenText();
    EXPECT_TRUE(s->waitForText(shows)) << s->screenText();
    EXPECT_EQ(s->screenText().find('\x1b'), std::string::npos);
    s->sendKeys("q");
    EXPECT_TRUE(s->waitForText(kMainMenu)) << s->screenText();
  }

  testing_support::TempFolder folder;
  std::optional<e2e::TmuxSession> s;
};

TEST_F(DemoFiles, BulletinsWelcomeNewsAndNewFilesShowTheirTexts) {
  s->sendKeys("b");
  ASSERT_TRUE(s->waitForText("<ENTER> To View Hilighted Bulletin")) << s->screenText();
  EXPECT_EQ(s->row(13).substr(0, 10), "BLT-0    1") << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("<R>edisplay ■ <C>ontinue")) << s->screenText();
  EXPECT_EQ(s->row(2), "BULLETIN 1: BOARD RULES");
  s->sendKeys("c");
  ASSERT_TRUE(s->waitForText("File Name       Conf")) << s->screenText();
  s->sendKeys("q");
  ASSERT_TRUE(s->waitForText(kMainMenu)) << s->screenText();

  expectTextScreen("w", "Your sysop is Maren Okafor.");
  expectTextScreen("f", "BIGFONT.ZIP");

  // The news file's escape sequences take effect: its title is bright yellow.
  s->sendKeys("s");
  ASSERT_TRUE(s->waitForText("HARBOR LIGHTS NEWS")) << s->screenText();
  e2e::ColouredScreen news = s->captureWithColours();
  EXPECT_EQ(news.text(2, 1, 18), "HARBOR LIGHTS NEWS");
  EXPECT_EQ(news.colour(2, 1).foreground, 14);
  EXPECT_EQ(s->screenText().find("[1;33m"), std::string::npos);
}

TEST_F(DemoFiles, TheAttachmentIsListedViewedAndMoved) {
  fs::create_directory(folder.path() / "uploads");
  s->sendKeys("t");
  ASSERT_TRUE(s->waitForText("<M>ove Hilighted File")) << s->screenText();
  EXPECT_EQ(s->row(13).substr(0, 12), "HARBOR   000") << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("...press any key to continue")) << s->screenText();
  EXPECT_TRUE(s->waitForText("README.TXT")) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("<M>ove Hilighted File")) << s->screenText();
  s->sendKeys("m");
  ASSERT_TRUE(s->waitForText("Full Path to MOVE HARBOR.ZIP to or <Q>uit")) << s->screenText();
  s->sendKeys("uploads");
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText(kMainMenu)) << s->screenText();
  EXPECT_TRUE(fs::exists(folder.path() / "uploads" / "HARBOR.ZIP"));
  s->sendKeys("t");
  EXPECT_TRUE(s->waitForText("FILE ATTACHMENTS NOT FOUND")) << s->screenText();
}

TEST_F(DemoFiles, AMessageShowsInItsColoursAndIsCaptured) {
  s->sendKeys("c");
  ASSERT_TRUE(s->waitForText("Conf # to Scan:", 20s)) << s->screenText();
  s->sendKeys("2");
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("Ca(P)ture", 20s)) << s->screenText();
  // On from message to message until that one shows: each Enter waits for the next pause.
  auto showing = [&](const std::string& text) {
    return s->screenText().find(text) != std::string::npos;
  };
  for (int pause = 0; pause < 20 && !showing("Subject: PCBoard colour codes"); ++pause) {
    std::string before = s->screenText();
    s->sendKeys(e2e::key::Enter);
    ASSERT_TRUE(e2e::waitUntil([&] { return s->screenText() != before && showing("Ca(P)ture"); }))
        << s->screenText();
  }
  ASSERT_TRUE(s->waitForText("Subject: PCBoard colour codes")) << s->screenText();
  s->sendKeys("i");
  ASSERT_TRUE(s->waitForText(kQuitLegend)) << s->screenText();
  ASSERT_TRUE(s->waitForText("white on blue")) << s->screenText();
  e2e::ColouredScreen shown = s->captureWithColours();
  for (int row = 2; row <= 24; ++row) {
    std::string text = shown.text(row, 1, 80);
    EXPECT_EQ(text.find("@X"), std::string::npos) << text;
    std::size_t at = text.find("white on blue");
    if (at == std::string::npos) continue;
    EXPECT_EQ(shown.colour(row, static_cast<int>(at) + 1).foreground, 15);
    EXPECT_EQ(shown.colour(row, static_cast<int>(at) + 1).background, 1);
  }
  s->sendKeys("q");
  ASSERT_TRUE(s->waitForTextGone(kQuitLegend)) << s->screenText();
  ASSERT_TRUE(s->waitForText("Ca(P)ture")) << s->screenText();
  s->sendKeys("p");
  ASSERT_TRUE(s->waitForText("Total Number of Messages to capture")) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("Is this a BINARY file (Y/N)?")) << s->screenText();
  s->sendKeys("n");
  ASSERT_TRUE(s->waitForText(kMainMenu)) << s->screenText();
  std::string captured = fileText(folder.path() / "ZORAVEL.CAP");
  EXPECT_NE(captured.find("Conference: 2 "), std::string::npos) << captured;
  EXPECT_NE(captured.find("\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\r\n"), std::string::npos);
}

}  // namespace
