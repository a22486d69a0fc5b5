// Real packets of the shared corpus open, index and close, and keep their read marks.
#include <gtest/gtest.h>

#include <filesystem>

#include "packet_fixture.h"
#include "pc/files/files.h"
#include "reader/zoravel/packet/closing.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/packet/open_packet.h"
#include "reader/zoravel/reading/reading_pass.h"
#include "support/board_import.h"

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
    reader.config.autoCycleSetting = reader::CycleSetting::kOff;
    reader::Packet p = reader::openPacket(reader, name);
    reader::buildMessageIndex(reader, p);
    return p;
  }
};

TEST_F(CorpusPacketTest, ABoardsPacketKeepsItsReadMarksFromOneRunToTheNext) {
  bring("sharpqwkreader-tbytecreator/HISPAMSX.qwk");
  reader::Packet first = openAndIndex("HISPAMSX.QWK");
  // Its 155 ballots left out, its two polls messages of their own kind.
  EXPECT_EQ(first.totalMessages, 1882);
  EXPECT_FALSE(first.available.bookmark);
  EXPECT_TRUE(first.available.newFiles);
  std::string head = work("head.lst");
  ASSERT_EQ(head.size(), 1882u * 108);
  EXPECT_EQ(work("conf.cnt").size() % 25, 0u);
  head[0] = head[5 * 108] = '*';
  folder.write("ZORAVEL$/head.lst", head);
  reader::closePacket(reader, &first, false);
  EXPECT_FALSE(fs::exists("ZORAVEL$"));

  reader::Packet second = openAndIndex("HISPAMSX.QWK");
  EXPECT_TRUE(second.available.bookmark);
  EXPECT_EQ(second.totalMessages, 1882);
  EXPECT_EQ(work("head.lst"), head);
  reader::closePacket(reader, &second, false);
}

// The poll is read as its own kind of message with this packet's ballots counted, and a
// message voted on shows its votes; each count is made here again from VOTING.DAT's text.
TEST_F(CorpusPacketTest, APollShowsItsAnswersAndTheTallyAndVotedMessagesTheirVotes) {
  bring("sharpqwkreader-tbytecreator/HISPAMSX.qwk");
  reader::Packet p = openAndIndex("HISPAMSX.QWK");
  std::string voting = work("VOTING.DAT");
  const std::string poll = "<69559C3C.5533.dove-general@toolazy.synchro.net>";
  std::vector<long long> picks = testing_support::countedPicks(voting, poll, 2);
  long long yes = picks[0], no = picks[1];
  const std::string voted = "<6955DF30.5308.dove-general@outwest.synchro.net>";
  long long ups = testing_support::occurrences(voting, "UpVote = true\nIn-Reply-To: " + voted);
  ASSERT_GT(ups, 0);

  // The poll's header block is named by the section before it; the voted message's by
  // its Message-ID in HEADERS.DAT.
  long long offset = testing_support::pollOffset(voting, poll);
  ASSERT_GE(offset, 0);
  long long pollBlock = offset / 128 + 1;
  std::string headers = work("HEADERS.DAT");
  std::size_t id = headers.find("Message-ID: " + voted);
  ASSERT_NE(id, std::string::npos);
  std::size_t section = headers.rfind("\n[", id);
  long long votedBlock = static_cast<long long>(
      std::stoul(headers.substr(section + 2, headers.find(']', section) - section - 2), nullptr,
                 16) /
          128 +
      1);

  reader.packet = p;
  reader.state.selection.pickedBlocks = {pollBlock, votedBlock};
  reader::readingPass(reader);
  std::string shown = work("messages.txt");
  EXPECT_NE(shown.find("Subject: Are you or did you drink New Year's Eve"), std::string::npos);
  EXPECT_NE(shown.find("POLL: Are you or did you drink New Year's Eve\r\n  1. Yes\r\n  2. No\r\n"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("in this packet: Yes " + std::to_string(yes) + ", No " + std::to_string(no) +
                       "\r\n"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("     Votes: +" + std::to_string(ups) + " / -0\r\n"), std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("Votes: +", shown.find("POLL:")),
            shown.find("Votes: +"));  // none on the poll
  reader::closePacket(reader, &reader.packet, false);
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
