// Real packets of the shared corpus open, index and close, and keep their read marks.
#include <gtest/gtest.h>

#include <filesystem>

#include "packet_fixture.h"
#include "pc/files/files.h"
#include "reader/zoravel/packet/closing.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/packet/open_packet.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PacketTest;

class CorpusPacketTest : public PacketTest {
 protected:
  void bring(const std::string& relative) {
    std::string copy = testing_support::corpusPath(relative);
    fs::rename(copy, fs::path("QWK") / fs::path(copy).filename());
  }
  reader::Packet openAndIndex(const std::string& name) {
    pc::files::makeDirectory(reader::kWorkDirectory);
    reader.config.autoCycleSetting = "F";
    reader::Packet p = reader::openPacket(reader, name);
    reader::buildMessageIndex(reader, p);
    return p;
  }
};

TEST_F(CorpusPacketTest, ABoardsPacketKeepsItsReadMarksFromOneRunToTheNext) {
  bring("sharpqwkreader-tbytecreator/HISPAMSX.qwk");
  reader::Packet first = openAndIndex("HISPAMSX.QWK");
  EXPECT_EQ(first.totalMessages, 1880);  // its 157 vote records left out
  EXPECT_FALSE(first.available.bookmark);
  EXPECT_TRUE(first.available.newFiles);
  std::string head = work("head.lst");
  ASSERT_EQ(head.size(), 1880u * 108);
  EXPECT_EQ(work("conf.cnt").size() % 25, 0u);
  head[0] = head[5 * 108] = '*';
  folder.write("ZORAVEL$/head.lst", head);
  reader::closePacket(reader, &first, false);
  EXPECT_FALSE(fs::exists("ZORAVEL$"));

  reader::Packet second = openAndIndex("HISPAMSX.QWK");
  EXPECT_TRUE(second.available.bookmark);
  EXPECT_EQ(second.totalMessages, 1880);
  EXPECT_EQ(work("head.lst"), head);
  reader::closePacket(reader, &second, false);
}

TEST_F(CorpusPacketTest, AnEarlierReplyPacketComesBackIntoTheReplyFile) {
  bring("vision-3-bbs/vision3/VISION3.QWK");
  bring("vision-3-bbs/vision3/VISION3.REP");
  std::string replies = pc::files::readAll("QWK/VISION3.REP");
  reader::Packet p = openAndIndex("VISION3.QWK");
  EXPECT_EQ(p.totalMessages, 2);
  EXPECT_EQ(p.userName, "testuser");
  EXPECT_EQ(p.nextReplyBlock, 4);
  EXPECT_EQ(work("VISION3.msg").substr(0, 128), "VISION3" + std::string(121, ' '));
  reader::closePacket(reader, &p, false);
  EXPECT_FALSE(fs::exists("ZORAVEL$"));
  EXPECT_EQ(pc::files::readAll("QWK/VISION3.REP"), replies);  // nothing new was written
}

}  // namespace
