// Hostile packets under a storm of keys: every menu, browser, listing and reply screen the
// keys reach must cope with what the packet holds. Whatever the keys do, the run ends with
// the program, a file error or the end of the keys, and writes nothing outside its own
// files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "pc/files/file_error.h"
#include "pc/terminal/keys.h"
#include "pc/terminal/scripted_keys.h"
#include "reader/zoravel/run/run.h"
#include "support/config_text.h"
#include "support/headless.h"
#include "support/hostile_packets.h"
#include "support/packets.h"
#include "support/watched.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WatchedMachine;

const std::string kConfig = testing_support::configText({});
const char* kOutsideText = "root:x:0:0:SECRET\r\n";

// Keys the screens answer, Q rarer than the rest so a run goes deep before it quits.
void typeRandomKeys(pc::ScriptedKeys& script, std::mt19937& random, int count) {
  const std::string letters = "ABCDEFHILMNPRSTVWXYZ0123456789 \r\x1b";
  const int specials[] = {pc::scan::kUp,   pc::scan::kDown,  pc::scan::kPgUp, pc::scan::kPgDn,
                          pc::scan::kLeft, pc::scan::kRight, pc::scan::kF1,   pc::scan::kF10};
  script.wait(1);
  script.type("\r");  // the packet
  for (int i = 0; i < count; ++i) {
    script.wait(0.5);
    unsigned pick = random() % 100;
    if (pick < 2)
      script.type("q");
    else if (pick < 20)
      script.special(specials[random() % std::size(specials)]);
    else
      script.type(std::string(1, letters[random() % letters.size()]));
  }
}

// What the reader may leave in its folder besides the packets and the configuration.
const std::set<std::string> kOwnFiles = {"QWK",         "zoravel.cfg", "passwd",    "ZORAVEL$",
                                         "ZORAVEL.CAP", "zrvlbin.cnt", "ZORAVEL.CC"};

bool isOwnFile(const std::string& name) {
  return kOwnFiles.count(name) > 0 || name.rfind("zrvlkbin.", 0) == 0;
}

// The hostile packets that open, and the demo packet, whose bulletins, files, attachments,
// colour codes and encoded file lead the keys to every screen.
std::vector<testing_support::HostilePacket> packetsUnderKeys() {
  std::vector<testing_support::HostilePacket> packets;
  for (testing_support::HostilePacket& p : testing_support::hostilePackets())
    if (p.error.empty()) packets.push_back(std::move(p));
  packets.push_back({"the demo packet",
                     [](const std::string& packet, const fs::path&) {
                       std::ifstream in(fs::path(ZORAVEL_SOURCE_DIR) / "demo" / "demo-packet.txt",
                                        std::ios::binary);
                       std::ostringstream text;
                       text << in.rdbuf();
                       testing_support::buildPacket(text.str(), packet);
                     },
                     "", ""});
  return packets;
}

TEST(HostileKeys, EveryScreenCopesWithTheHostilePackets) {
  // The same keys every run; --gtest_random_seed=N tries another storm.
  std::mt19937 random(1994 + static_cast<unsigned>(GTEST_FLAG_GET(random_seed)));
  for (int round = 0; round < 2; ++round) {
    for (const testing_support::HostilePacket& packet : packetsUnderKeys()) {
      SCOPED_TRACE(packet.what + ", round " + std::to_string(round));
      TempFolder folder;
      folder.write("zoravel.cfg", kConfig);
      folder.write(testing_support::kOutsideFile, kOutsideText);
      fs::create_directory("QWK");
      packet.write("QWK/TEST.QWK", folder.path());
      WatchedMachine wm;
      wm.script.patience = 30;
      typeRandomKeys(wm.script, random, 250);
      try {
        reader::runProgram(wm.machine(), "/S");
      } catch (const pc::KeyScriptExhausted&) {
      } catch (const pc::FileError& e) {
        ADD_FAILURE() << "ended in " << e.name() << ": " << e.path();
      }
      for (const fs::directory_entry& e : fs::directory_iterator(folder.path()))
        EXPECT_TRUE(isOwnFile(e.path().filename().string())) << e.path();
      EXPECT_EQ(folder.read(testing_support::kOutsideFile), kOutsideText);
      EXPECT_FALSE(fs::exists(fs::symlink_status(testing_support::outsidePath())));
      EXPECT_EQ(wm.firstShowing(testing_support::kOutsideSecret), nullptr);
    }
  }
}

}  // namespace
