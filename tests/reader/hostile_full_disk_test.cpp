// A full disk at each moment the reader writes the user's data: the bookmark, a reply,
// the rebuilt reply file, the move into the reply packet and the voice settings. Each
// file stays whole, as it was before or as it should be after, never half written.
// The disk is a small tmpfs, so these tests need to be able to mount one (root).
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mkqwk_lib/description.h"
#include "mkqwk_lib/packet.h"
#include "pc/archive/archive.h"
#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "qwk/reply_file.h"
#include "reader/replymod/reply_writer.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/timbral/voice/voice_settings.h"
#include "reader/zoravel/packet/closing.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/packet/open_packet.h"
#include "support/headless.h"
#include "support/watched.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// A tmpfs of a few hundred kilobytes mounted in the test's folder and made current; fill()
// takes every free byte, free() gives some back.
class SmallDisk {
 public:
  explicit SmallDisk(const TempFolder& folder) : path_(folder.path() / "disk") {
    fs::create_directory(path_);
    mounted_ = ::mount("zoravel-test", path_.c_str(), "tmpfs", 0, "size=512k") == 0;
    if (mounted_) fs::current_path(path_);
  }
  ~SmallDisk() {
    if (!mounted_) return;
    fs::current_path(path_.parent_path());
    ::umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

  void fill() {
    std::ofstream out(path_ / "filler", std::ios::binary | std::ios::app);
    const std::string chunk(4096, 'f');
    while (out.write(chunk.data(), chunk.size())) out.flush();
  }
  void free(std::uintmax_t bytes) {
    std::uintmax_t size = fs::file_size(path_ / "filler");
    fs::resize_file(path_ / "filler", size > bytes ? size - bytes : 0);
  }

 private:
  fs::path path_;
  bool mounted_ = false;
};

std::string bytesOf(const std::string& path) {
  return pc::files::exists(path) ? pc::files::readAll(path) : "(missing)";
}

// Names in a folder that no run should leave: the temporary halves of replaced files.
std::vector<std::string> strays(const std::string& dir) {
  std::vector<std::string> found;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.find("tmp") != std::string::npos || name.find("TMP") != std::string::npos)
      found.push_back(name);
  }
  return found;
}

const char* kConfig = "vi\r\nNONE\r\nJo\r\nQWK/\r\nF\r\nL\r\n1\r\n0\r\n5\r\n5\r\n5\r\n";
const char* kPacket =
    "conference 1 Main Board\n"
    "message\nconference: 1\ntext: one\n"
    "message\nconference: 1\ntext: two\n";

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!disk.mounted())
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "); needs root";
    pc::files::writeAll("zoravel.cfg", kConfig);
    pc::files::makeDirectory("QWK");
    pc::files::makeDirectory(reader::kWorkDirectory);
    mkqwk::writeArchive(mkqwk::parseDescription(kPacket), "QWK/TEST.QWK");
    r.config.packetDirectory = "QWK/";
    r.config.headerSetting = reader::HeaderSetting::kSpoken;
    r.config.autoCycleSetting = reader::CycleSetting::kOff;
    p = reader::openPacket(r, "TEST.QWK");
    reader::buildMessageIndex(r, p);
  }

  // A reply of `lines` lines written into the packet's reply message file.
  void writeReply(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "reply line " + std::to_string(i) + "\r\n";
    pc::files::writeAll(reader::workPath("zoravel.rep"), text);
    reader::ReplyMessage message;
    message.fields.conference = "1";
    message.fields.to = "ALL";
    message.fields.from = "JO";
    message.fields.subject = "Re: one";
    reader::writeReply(p.replyFile, reader::workPath("zoravel.rep"), message, counter, wm.clock);
  }

  TempFolder folder;
  SmallDisk disk{folder};
  testing_support::WatchedMachine wm;
  reader::Reader r{wm.machine(), "/S"};
  reader::Packet p;
  reader::ReplyCounter counter;
};

TEST_F(FullDisk, SavingTheBookmarkLeavesThePacketAsItWas) {
  std::string before = bytesOf("QWK/TEST.QWK");
  disk.fill();
  reader::closePacket(r, &p, false);
  EXPECT_EQ(bytesOf("QWK/TEST.QWK"), before);
  EXPECT_EQ(strays("QWK"), std::vector<std::string>{});
}

TEST_F(FullDisk, WritingAReplyKeepsTheRepliesBeforeIt) {
  writeReply(3);
  std::string before = bytesOf(p.replyFile);
  disk.fill();
  disk.free(4096);  // room for part of the next reply, not all of it
  EXPECT_THROW(writeReply(400), pc::FileError);
  EXPECT_EQ(bytesOf(p.replyFile), before);
  disk.free(1 << 20);
  writeReply(2);  // the next reply follows the sound ones, where the walk finds it
  EXPECT_EQ(qwk::ReplyFile(p.replyFile).replies().size(), 2u);
}

TEST_F(FullDisk, RebuildingTheReplyFileKeepsTheOldOne) {
  writeReply(3);
  writeReply(3);
  std::string before = bytesOf(p.replyFile);
  std::vector<qwk::StoredReply> replies = qwk::ReplyFile(p.replyFile).replies();
  ASSERT_EQ(replies.size(), 2u);
  disk.fill();
  EXPECT_THROW(qwk::ReplyFile(p.replyFile).remove(replies[0], p.baseName), pc::FileError);
  EXPECT_EQ(bytesOf(p.replyFile), before);
  EXPECT_EQ(strays(reader::kWorkDirectory), std::vector<std::string>{});
}

TEST_F(FullDisk, MovingIntoTheReplyPacketKeepsTheRepliesAndTheOldReplyPacket) {
  pc::archive::create("QWK/TEST.REP", {{"TEST.MSG", "an earlier upload"}});
  std::string packetBefore = bytesOf("QWK/TEST.REP");
  writeReply(30);
  std::string repliesBefore = bytesOf(p.replyFile);
  disk.fill();
  EXPECT_EQ(reader::closePacket(r, &p, true), reader::RepliesOutcome::kKept);
  EXPECT_EQ(bytesOf("QWK/TEST.REP"), packetBefore);
  EXPECT_EQ(bytesOf(p.replyFile), repliesBefore);
  EXPECT_NE(wm.firstShowing("REPLIES KEPT IN .\\ZORAVEL$\\"), nullptr);
  EXPECT_EQ(strays("QWK"), std::vector<std::string>{});
}

TEST_F(FullDisk, VoiceSettingsKeepTheOldConfiguration) {
  disk.fill();
  wm.script.type("19550");
  EXPECT_THROW(reader::voiceSettings(wm.machine()), pc::FileError);
  EXPECT_EQ(bytesOf("zoravel.cfg"), kConfig);
  EXPECT_EQ(strays("."), std::vector<std::string>{});
}

}  // namespace
