// Hostile and broken packets on the real terminal: the reader either reaches the reading
// screen and quits cleanly, or says why the packet cannot be read and shows the packet
// list again; no file appears outside its work directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/demo_session.h"
#include "e2e/tmux.h"
#include "support/headless.h"
#include "support/hostile_packets.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* kConfig = "vi\nNONE\nJo\nQWK/\nF\nL\n1\n0\n5\n5\n5\n";
const char* kOutsideText = "root:x:0:0:SECRET\r\n";
const std::string kCommandBar = "(<┘)Next ■ (R)eply";

using testing_support::fileText;

// Waits until the pane shows one of the texts or the program ends; returns which text, or
// "ended". Empty when neither happened in time.
std::string waitForEither(e2e::TmuxSession& s, const std::vector<std::string>& texts,
                          std::chrono::milliseconds timeout = 30s) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::string shown = s.screenText();
    for (const std::string& t : texts)
      if (shown.find(t) != std::string::npos) return t;
    if (s.waitForExit(50ms)) return "ended";
  }
  return "";
}

class HostilePacketOnTerminal : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostilePacketOnTerminal, ReadsOrEndsWithOneErrorAndWritesNothingOutside) {
  const testing_support::HostilePacket packet = testing_support::hostilePackets()[GetParam()];
  SCOPED_TRACE(packet.what);
  testing_support::TempFolder folder;
  folder.write("zoravel.cfg", kConfig);
  folder.write(testing_support::kOutsideFile, kOutsideText);
  fs::create_directory(folder.path() / "QWK");
  packet.write((folder.path() / "QWK" / "TEST.QWK").string(), folder.path());

  // The goodbye stays on the terminal, however soon the reader ends after it. A packet that
  // cannot be read is said in a notice that must last long enough to be seen.
  std::vector<std::pair<std::string, std::string>> env;
  if (!packet.error.empty()) env.push_back(e2e::kLastingTimeScale);
  e2e::TmuxSession s({.command = {ZORAVEL_READER, "/S"},
                      .cwd = folder.path(),
                      .env = env,
                      .alternateScreen = false});
  ASSERT_TRUE(s.waitForText("<Space Bar> to Relist", 20s)) << s.screenText();
  s.sendKeys(e2e::key::Enter);
  std::string reached = waitForEither(s, {"Conf # to Scan:", "MAIN MENU", "CANNOT BE READ"});
  if (reached == "MAIN MENU") {
    s.sendKeys("c");
    ASSERT_TRUE(s.waitForText("Conf # to Scan:", 20s)) << s.screenText();
    s.sendKeys(e2e::key::Enter);
    reached = waitForEither(s, {kCommandBar, "MAIN MENU"});
    // A packet without a readable message goes back to the main menu; both quit on Q.
    EXPECT_TRUE(reached == kCommandBar || reached == "MAIN MENU") << s.screenText();
    EXPECT_EQ(s.screenText().find(testing_support::kOutsideSecret), std::string::npos);
    s.sendKeys("q");
    // The goodbye comes once the work directory is cleaned away.
    ASSERT_TRUE(s.waitForText("THANK YOU FOR USING", 20s)) << s.screenText();
    EXPECT_TRUE(packet.error.empty()) << "read, where it should end in " << packet.error;
  } else {
    ASSERT_EQ(reached, "CANNOT BE READ") << s.screenText();
    EXPECT_NE(s.screenText().find("TEST.QWK CANNOT BE READ (" + packet.error), std::string::npos)
        << s.screenText();
    ASSERT_TRUE(s.waitForText("<Space Bar> to Relist", 20s)) << s.screenText();
    EXPECT_EQ(folder.names("ZORAVEL$"), std::vector<std::string>{"qwkfiles.txt"})
        << "the work folder holds the list's listing alone";
    s.sendKeys("q");
    ASSERT_TRUE(s.waitForText("THANK YOU FOR USING", 20s)) << s.screenText();
    ASSERT_TRUE(s.waitForExit(20s)) << s.screenText();
    EXPECT_EQ(s.exitStatus(), 0);
  }

  EXPECT_EQ(folder.names(), (std::vector<std::string>{"QWK", "passwd", "zoravel.cfg"}));
  EXPECT_EQ(folder.names("QWK"), std::vector<std::string>{"TEST.QWK"});
  EXPECT_EQ(fileText(folder.path() / testing_support::kOutsideFile), kOutsideText);
  EXPECT_FALSE(fs::exists(fs::symlink_status(testing_support::outsidePath())));
}

std::string caseName(const ::testing::TestParamInfo<std::size_t>& info) {
  const std::string what = testing_support::hostilePackets()[info.param].what;
  std::string name;
  for (char c : what)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name + "_" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Packets, HostilePacketOnTerminal,
                         ::testing::Range<std::size_t>(0, testing_support::hostilePackets().size()),
                         caseName);

}  // namespace
