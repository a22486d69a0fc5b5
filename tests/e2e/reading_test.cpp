// Reading the demo packet on the real terminal at 80 x 25, silently: every message from
// the first to the last with Enter, one conference, and one addressee's messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "e2e/demo_session.h"
#include "e2e/tmux.h"
#include "mkqwk_lib/description.h"
#include "mkqwk_lib/packet.h"
#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"
#include "support/headless.h"
#include "support/reader_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing_support::fileText;

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

const fs::path kDemo = fs::path(ZORAVEL_SOURCE_DIR) / "demo";

// The demo's messages as the packet holds them, to count what a selection must find.
std::vector<qwk::Header> demoHeaders() {
  std::vector<qwk::Header> headers;
  mkqwk::Packet packet = mkqwk::parseDescription(fileText(kDemo / "demo-packet.txt"));
  for (const mkqwk::MessagePiece& piece : packet.pieces)
    if (const auto* m = std::get_if<mkqwk::MessageEntry>(&piece)) headers.push_back(m->header);
  return headers;
}

// Polls the pane until `done` holds for its text; false when the timeout passed first.
bool waitUntil(const e2e::TmuxSession& s, const std::function<bool(const std::string&)>& done,
               std::chrono::milliseconds timeout = 20s) {
  return e2e::waitUntil([&] { return done(s.screenText()); }, timeout);
}

bool holds(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

using testing_support::kCommandBar;

class DemoReading : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::prepareDemoFolder(folder.path());
    s.emplace(e2e::TmuxOptions{.command = {ZORAVEL_READER, "/S"}, .cwd = folder.path()});
    ASSERT_NO_FATAL_FAILURE(e2e::openDemoPacket(*s));
  }

  // From the board block's pause, Enter at every pause until the main menu shows again.
  // Returns the first page of each message read, in order.
  std::vector<std::vector<std::string>> readOnToTheMainMenu() {
    std::vector<std::vector<std::string>> firstPages;
    EXPECT_TRUE(waitUntil(*s, [](const std::string& t) {
      return holds(t, "Search Name [FROM]:") && holds(t, kCommandBar);
    })) << s->screenText();
    long long page = 1;
    for (;;) {
      std::string nextMessage =
          "Read:" + pc::numberText(static_cast<long long>(firstPages.size()) + 1);
      std::string nextPage = "PAGE: " + pc::numberText(page + 1);
      s->sendKeys(e2e::key::Enter);
      std::string reached;
      bool shown = waitUntil(*s, [&](const std::string& t) {
        for (const std::string& what : {nextMessage, nextPage})
          if (holds(t, what) && holds(t, kCommandBar)) reached = what;
        if (holds(t, "ZORAVEL (tm) MAIN MENU")) reached = "menu";
        return !reached.empty();
      });
      if (!shown) {
        ADD_FAILURE() << "no next page after message " << firstPages.size() << "\n"
                      << s->screenText();
        return firstPages;
      }
      if (reached == "menu") return firstPages;
      if (reached == nextPage) {
        ++page;
      } else {
        page = 1;
        firstPages.push_back(s->capture());
      }
    }
  }

  testing_support::TempFolder folder;
  std::optional<e2e::TmuxSession> s;
};

TEST_F(DemoReading, EnterReadsEveryMessageFromTheFirstToTheLast) {
  s->sendKeys("c");
  ASSERT_TRUE(s->waitForText("Conf # to Scan:", 20s)) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("Search Name [FROM]: ALL", 20s)) << s->screenText();

  // The first message, with the glyphs of the bar, the header rule and the command bar.
  std::vector<qwk::Header> headers = demoHeaders();
  e2e::ColouredScreen board = s->captureWithColours();
  EXPECT_EQ(board.text(2, 1, 80), [] {
    std::string row;
    for (int i = 0; i < 80; ++i) row += "█";
    return row;
  }());
  EXPECT_EQ(board.colour(2, 1).foreground, 4);
  std::vector<std::vector<std::string>> pages = readOnToTheMainMenu();
  ASSERT_EQ(pages.size(), headers.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::string number = " Message #: " + pc::trimBlanks(headers[i].number);
    EXPECT_EQ(pages[i][2].substr(0, number.size()), number) << i;
  }
  EXPECT_EQ(pages[0][1].substr(0, 13), "FIRST MESSAGE");
  EXPECT_NE(pages[0][7].find("∞∞∞∞∞∞∞∞∞∞"), std::string::npos);
  EXPECT_NE(pages[0][22].find("(<┘)Next ■ (R)eply ■"), std::string::npos);
  EXPECT_NE(pages.back()[1].find("Read: " + std::to_string(headers.size()) + " "),
            std::string::npos);
}

TEST_F(DemoReading, ConferenceNumberReadsOnlyThatConference) {
  s->sendKeys("c");
  ASSERT_TRUE(s->waitForText("Conf # to Scan:", 20s)) << s->screenText();
  s->sendKeys("2");
  s->sendKeys(e2e::key::Enter);
  std::vector<std::vector<std::string>> pages = readOnToTheMainMenu();
  std::vector<qwk::Header> headers = demoHeaders();
  auto inConference = std::count_if(headers.begin(), headers.end(),
                                    [](const qwk::Header& h) { return h.conference == 2; });
  ASSERT_GT(inConference, 0);
  EXPECT_EQ(static_cast<long>(pages.size()), inConference);
  for (const std::vector<std::string>& page : pages)
    EXPECT_EQ(page[5].substr(0, 25), "Conference: 2 Programming") << page[5];
}

TEST_F(DemoReading, NameFindsThatNamesMessagesAndTheAlias) {
  s->sendKeys("n");
  ASSERT_TRUE(s->waitForText("Search: (T)o Field", 20s)) << s->screenText();
  s->sendKeys("t");
  ASSERT_TRUE(s->waitForText("Name To Search For In [TO] Field:", 20s)) << s->screenText();
  s->sendKeys("pat rivers");
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("Name To Search For In [FROM] Field:", 20s)) << s->screenText();
  EXPECT_NE(s->row(19).find("PAT RIVERS\\Sparky"), std::string::npos) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s->waitForText("Conf # to Scan:", 20s)) << s->screenText();
  s->sendKeys(e2e::key::Enter);
  std::vector<std::vector<std::string>> pages = readOnToTheMainMenu();
  std::vector<qwk::Header> headers = demoHeaders();
  auto ownMail = std::count_if(headers.begin(), headers.end(), [](const qwk::Header& h) {
    std::string to = upper(pc::trimBlanks(h.to));
    return to == "PAT RIVERS" || to == "SPARKY";
  });
  EXPECT_EQ(static_cast<long>(pages.size()), ownMail);
  for (const std::vector<std::string>& page : pages) {
    const std::string& to = page[4];
    EXPECT_TRUE(to.find("To: PAT RIVERS") != std::string::npos ||
                to.find("To: SPARKY") != std::string::npos)
        << to;
  }
}

}  // namespace
