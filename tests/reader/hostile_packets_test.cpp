// Packets as a hostile or broken board might send them, each run through the whole reader
// from the packet list to quitting: every one either reads or ends with one file error,
// and none writes a file outside the work directory or shows a file from outside it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mkqwk_lib/description.h"
#include "mkqwk_lib/packet.h"
#include "pc/file_error.h"
#include "pc/files.h"
#include "pc/scripted_keys.h"
#include "reader/zoravel/run.h"
#include "support/headless.h"
#include "support/hostile_zip.h"
#include "support/packets.h"
#include "support/watched.h"

namespace {

namespace fs = std::filesystem;
using testing_support::storedEntry;
using testing_support::TempFolder;
using testing_support::WatchedMachine;
using testing_support::ZipEntry;

const char* kConfig = "vi\nNONE\nJo\nQWK/\nF\nL\n1\n0\n5\n5\n5\n";

std::string messages(int count, const std::string& settings = "") {
  std::string out;
  for (int i = 1; i <= count; ++i)
    out += "message\n" + settings + "text: message " + std::to_string(i) + "\n";
  return out;
}

struct Outcome {
  std::optional<std::string> error;  // the file error's name, if the run ended in one
  std::vector<std::string> left;     // what the current folder holds afterwards, sorted
};

// Picks the only packet, reads every conference with Enter at each pause, and quits.
Outcome runReader(WatchedMachine& wm) {
  // Each key comes after a pause, so screens that flush the keyboard first still get it.
  auto press = [&](const std::string& keys) {
    for (char k : keys) {
      wm.script.wait(1);
      wm.script.type(std::string(1, k));
    }
  };
  press("\rc\r");
  for (int i = 0; i < 40; ++i) press("\r");
  press("q");
  Outcome outcome;
  try {
    reader::runProgram(wm.machine(), "/S");
  } catch (const pc::FileError& e) {
    outcome.error = e.name();
  }
  for (const fs::directory_entry& e : fs::directory_iterator(fs::current_path()))
    outcome.left.push_back(e.path().filename().string());
  std::sort(outcome.left.begin(), outcome.left.end());
  return outcome;
}

// What a run leaves: the configuration and the packet folder, and after a fatal error the
// work directory too (the next start clears it).
std::vector<std::string> expectedLeft(bool failed) {
  if (failed) return {"QWK", "ZORAVEL$", "zoravel.cfg"};
  return {"QWK", "zoravel.cfg"};
}

struct DescriptionCase {
  const char* what;
  std::string description;
  const char* error;  // the file error the run ends in, or null when it reads
  const char* shown;  // a text some screen of the run shows
};

std::string everyByteValue() {
  std::string text;
  for (int b = 0; b < 256; ++b) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    text += hex;
  }
  return text;
}

std::string manyConferences(int count) {
  std::string out = "user: JOHN SMITH\n";
  for (int i = 0; i < count; ++i) out += "conference " + std::to_string(i) + " Conference\n";
  return out;
}

TEST(HostilePackets, BrokenControlAndMessageFilesReadOrEndInOneFileError) {
  const DescriptionCase cases[] = {
      {"truncated mid-header", messages(3) + "truncate: 450\n", nullptr, "message 1"},
      {"truncated mid-text", messages(3) + "truncate: 572\n", nullptr, "message 1"},
      {"block count 0", messages(1) + "message\nblocks: 0\ntext: zero\n" + messages(1), nullptr,
       "message 1"},
      {"block count abc", messages(1) + "message\nblocks: abc\ntext: abc\n" + messages(1), nullptr,
       "message 1"},
      {"block count 999999", messages(1) + "message\nblocks: 999999\ntext: big\n" + messages(1),
       nullptr, "big"},
      {"block count -5", messages(1) + "message\nblocks: -5\ntext: negative\n" + messages(1),
       nullptr, "message 1"},
      {"message numbers of blanks", messages(2, "number: \"       \"\n"), nullptr, "MAIN MENU"},
      {"a header at the very end", messages(2) + "message\n", nullptr, "message 2"},
      {"a control file of three lines", "control <<C\nBOARD\nCITY\nPHONE\nC\n" + messages(1),
       pc::kInputPastEnd, "TEST     QWK"},
      {"40,000 conferences", manyConferences(40000) + messages(2, "conference: 39999\n"), nullptr,
       "message 2"},
      {"a comma in a conference name",
       "conference 0 Main, Board\nconference 1 \"Quoted\", too\n" + messages(2), nullptr,
       "message 2"},
      {"a 1 MB line without a separator",
       "message\nbody: " + std::string(1 << 20, 'x') + "\n" + messages(1), nullptr, "xxxxxxxx"},
      {"every byte value in the text", "message\nbody: " + everyByteValue() + "\n" + messages(1),
       nullptr, "message 1"},
  };
  for (const DescriptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.write("zoravel.cfg", kConfig);
    fs::create_directory("QWK");
    testing_support::buildPacket(c.description, "QWK/TEST.QWK");
    WatchedMachine wm;
    Outcome o = runReader(wm);
    EXPECT_EQ(o.error.value_or("none"), c.error ? c.error : "none");
    EXPECT_NE(wm.firstShowing(c.shown), nullptr);
    EXPECT_EQ(o.left, expectedLeft(c.error != nullptr));
    EXPECT_EQ(folder.names("QWK"), std::vector<std::string>{"TEST.QWK"});
  }
}

TEST(HostilePackets, NamesFromTheControlFileStayInsideTheWorkDirectory) {
  TempFolder folder;
  folder.write("zoravel.cfg", kConfig);
  fs::create_directory("QWK");
  // A file of the name beside the work directory, which a path would reach.
  folder.write("passwd", "root:x:0:0:SECRET\r\n");
  testing_support::buildPacket(
      "welcome: ../passwd\nnews: " + folder.file("passwd") + "\n" + messages(1), "QWK/TEST.QWK");
  WatchedMachine wm;
  Outcome o = runReader(wm);
  EXPECT_FALSE(o.error);
  EXPECT_NE(wm.firstShowing("message 1"), nullptr);
  EXPECT_EQ(wm.firstShowing("SECRET"), nullptr);
  EXPECT_EQ(folder.read("passwd"), "root:x:0:0:SECRET\r\n");
}

// The packet's own files, then archives built from them by hand.
std::vector<ZipEntry> packetEntries() {
  TempFolder scratch;
  testing_support::writePacketFiles("welcome: WELCOME\n" + messages(2), "files");
  return {storedEntry("CONTROL.DAT", scratch.read("files/CONTROL.DAT")),
          storedEntry("MESSAGES.DAT", scratch.read("files/MESSAGES.DAT"))};
}

struct ArchiveCase {
  const char* what;
  std::function<std::vector<ZipEntry>(const fs::path& folder)> entries;
  const char* error;
  const char* shown;
};

std::vector<ZipEntry> with(std::vector<ZipEntry> entries, std::vector<ZipEntry> more) {
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

TEST(HostilePackets, ArchivesThatReachOutsideAreRefusedAndTheRestReads) {
  const std::string outside = "/tmp/zoravel-hostile-" + std::to_string(getpid());
  const ArchiveCase cases[] = {
      {"an entry ../x",
       [](const fs::path&) { return with(packetEntries(), {storedEntry("../x", "out")}); }, nullptr,
       "Refused: ../x"},
      {"an absolute path",
       [&](const fs::path&) { return with(packetEntries(), {storedEntry(outside, "out")}); },
       nullptr, "Refused: /tmp/zoravel-hostile"},
      {"a link as the welcome file",
       [](const fs::path& f) {
         return with(packetEntries(),
                     {testing_support::linkEntry("WELCOME", (f / "passwd").string())});
       },
       nullptr, "(a link)"},
      {"a link to a folder, then a file through it",
       [](const fs::path&) {
         return with(packetEntries(),
                     {testing_support::linkEntry("up", ".."), storedEntry("up/x", "out")});
       },
       nullptr, "Refused: up (a link)"},
      {"one name in two cases",
       [](const fs::path&) {
         return with(packetEntries(), {storedEntry("control.dat", "short\r\n")});
       },
       pc::kInputPastEnd, "Extracting: CONTROL.DAT"},
      {"a gigabyte of zeros in a megabyte",
       [](const fs::path&) {
         return with(packetEntries(), {testing_support::zerosEntry("BIG.DAT", 1024)});
       },
       nullptr, "Refused: BIG.DAT (larger than an entry may be)"},
      {"the same, its size given as a megabyte",
       [](const fs::path&) {
         return with(packetEntries(), {testing_support::zerosEntry("BIG.DAT", 1024, true)});
       },
       nullptr, "BIG.DAT ("},
  };
  for (const ArchiveCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.write("zoravel.cfg", kConfig);
    folder.write("passwd", "root:x:0:0:SECRET\r\n");
    fs::create_directory("QWK");
    testing_support::writeZip("QWK/TEST.QWK", c.entries(folder.path()));
    WatchedMachine wm;
    bool shown = false;
    wm.screen().onChange([&] {
      for (int row = 1; row <= pc::Screen::kRows && !shown; ++row) {
        std::string t = testing_support::trimmedRow(wm.screen(), row);
        shown = t.find(c.shown) != std::string::npos;
      }
    });
    Outcome o = runReader(wm);
    EXPECT_EQ(o.error.value_or("none"), c.error ? c.error : "none");
    EXPECT_TRUE(shown) << c.shown;
    std::vector<std::string> left = expectedLeft(c.error != nullptr);
    left.push_back("passwd");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(o.left, left);
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
    EXPECT_EQ(wm.firstShowing("SECRET"), nullptr);
  }
}

TEST(HostilePackets, AFileThatIsNoArchiveEndsInFileNotFound) {
  TempFolder folder;
  folder.write("zoravel.cfg", kConfig);
  fs::create_directory("QWK");
  folder.write("QWK/TEST.QWK", "This is a text file, not an archive.\r\n");
  WatchedMachine wm;
  Outcome o = runReader(wm);
  EXPECT_EQ(o.error.value_or("none"), pc::kFileNotFound);
  EXPECT_EQ(o.left, expectedLeft(true));
  EXPECT_EQ(folder.read("QWK/TEST.QWK"), "This is a text file, not an archive.\r\n");
}

}  // namespace
