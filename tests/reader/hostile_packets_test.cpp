// Hostile and broken packets through the whole reader, from the packet list to quitting:
// every one either reads or is said to be unreadable before the packet list comes back,
// and none writes a file outside the work directory or shows a file from outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/files/file_error.h"
#include "reader/zoravel/run/run.h"
#include "support/config_text.h"
#include "support/headless.h"
#include "support/hostile_packets.h"
#include "support/watched.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WatchedMachine;

const std::string kConfig = testing_support::configText({});
const char* kOutsideText = "root:x:0:0:SECRET\r\n";

// Picks the only packet, reads every conference with Enter at each pause, and quits (an
// unreadable packet: picks it and quits at the list that comes back). Returns the name of
// the file error the run ended in, or "none".
std::string runReader(WatchedMachine& wm, bool readable) {
  // Each key comes after a pause, so screens that flush the keyboard first still get it.
  auto press = [&](const std::string& keys) {
    for (char k : keys) {
      wm.script.wait(1);
      wm.script.type(std::string(1, k));
    }
  };
  press(readable ? "\rc\r" : "\r");
  for (int i = 0; readable && i < 40; ++i) press("\r");
  if (!readable) wm.script.wait(10);  // the notice's pause is over, the list back
  press("q");
  try {
    reader::runProgram(wm.machine(), "/S");
  } catch (const pc::FileError& e) {
    return e.name();
  }
  return "none";
}

// Whether any row shows `text` at any moment of the run, unpacking lines included.
class SeenOnScreen {
 public:
  SeenOnScreen(pc::Screen& screen, std::vector<std::string> texts)
      : screen_(screen), texts_(std::move(texts)), seen_(texts_.size(), false) {
    screen.onChange([this] { look(); });
  }
  bool seen(std::size_t i) const { return seen_[i]; }

 private:
  // Text lands at the cursor; a line end may have moved it on by one row already.
  void look() {
    for (int row = std::max(1, screen_.row() - 1); row <= screen_.row(); ++row) {
      std::string shown(pc::Screen::kCols, ' ');  // the texts looked for are plain ASCII
      for (int col = 1; col <= pc::Screen::kCols; ++col)
        shown[col - 1] = static_cast<char>(screen_.charAt(row, col));
      for (std::size_t i = 0; i < texts_.size(); ++i)
        if (shown.find(texts_[i]) != std::string::npos) seen_[i] = true;
    }
  }
  pc::Screen& screen_;
  std::vector<std::string> texts_;
  std::vector<bool> seen_;
};

TEST(HostilePackets, EachReadsOrEndsInOneFileErrorAndNothingLeavesTheWorkDirectory) {
  for (const testing_support::HostilePacket& packet : testing_support::hostilePackets()) {
    SCOPED_TRACE(packet.what);
    TempFolder folder;
    folder.write("zoravel.cfg", kConfig);
    folder.write(testing_support::kOutsideFile, kOutsideText);
    fs::create_directory("QWK");
    packet.write("QWK/TEST.QWK", folder.path());
    WatchedMachine wm;
    SeenOnScreen seen(wm.screen(), {packet.shown, testing_support::kOutsideSecret,
                                    "TEST.QWK CANNOT BE READ (" + packet.error, "To Select"});
    std::string error = runReader(wm, packet.error.empty());

    EXPECT_EQ(error, "none");
    EXPECT_TRUE(seen.seen(0)) << packet.shown;
    EXPECT_FALSE(seen.seen(1)) << "a file from outside the work directory was shown";
    EXPECT_EQ(seen.seen(2), !packet.error.empty());
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"QWK", "passwd", "zoravel.cfg"}));
    EXPECT_EQ(folder.names("QWK"), std::vector<std::string>{"TEST.QWK"});
    EXPECT_EQ(folder.read(testing_support::kOutsideFile), kOutsideText);
    EXPECT_FALSE(fs::exists(fs::symlink_status(testing_support::outsidePath())));
  }
}

}  // namespace
