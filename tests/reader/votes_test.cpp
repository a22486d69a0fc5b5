// Votes cast at the pause, on a copy of a live board's packet: what the reply packet then
// carries is read back the way the board's import reads it (support/board_import.h).
#include <gtest/gtest.h>

#include <filesystem>

#include "packet_fixture.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "qwk/reply_file.h"
#include "qwk/reply_votes.h"
#include "reader/replymod/vote_casting.h"
#include "reader/rindex/reply_index.h"
#include "reader/zoravel/packet/closing.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/packet/open_packet.h"
#include "support/board_import.h"

namespace {

namespace fs = std::filesystem;

const std::string kPoll = "<69559C3C.5533.dove-general@toolazy.synchro.net>";
// Blocks are counted from 1: 0x2580 is 9,600, which over 128 is 75, so the poll's header is block
// 76.
constexpr long long kPollBlock = 0x2580 / 128 + 1;

// Each test votes through the reader's own state, closes the packet so that the reply packet is
// written, and reads that back with imported(). open() and close() can be repeated to play a
// second run over the same files.
class VotesTest : public testing_support::PacketTest {
 protected:
  void SetUp() override {
    std::string copy = testing_support::corpusPath("sharpqwkreader-tbytecreator/HISPAMSX.qwk");
    fs::rename(copy, "QWK/HISPAMSX.QWK");
    open();
  }
  void open() {
    pc::files::makeDirectory(reader::kWorkDirectory);
    reader.config.headerSetting = reader::HeaderSetting::kSpoken;
    reader.config.autoCycleSetting = reader::CycleSetting::kOff;
    reader.packet = reader::openPacket(reader, "HISPAMSX.QWK");
    reader::buildMessageIndex(reader, reader.packet);
  }
  // The state is cleared only after closePacket has been given repliesWritten from it; the next
  // open() then starts as a new run would.
  void close() {
    reader::closePacket(reader, &reader.packet, reader.state.replies.repliesWritten);
    reader.state = {};
  }
  // The first message of the packet with a Message-ID and no vote yet.
  long long aMessageWithId() const {
    // The search starts at 2 because block 1 holds no message. A result of 0 therefore means none
    // was found, which the caller has to check.
    for (long long block = 2; block < 200; ++block)
      if (const qwk::HeaderFields* f = reader.packet.fieldsOf(block))
        if (f->messageId && !reader.packet.pollOf(block)) return block;
    return 0;
  }
  // castVote takes its message from the reader's state and its answers from the key script, so
  // both are set before the call.
  void voteAt(long long block, const std::string& keys) {
    reader.state.message.currentHeaderBlock = block;
    watched.script.type(keys);
    reader::castVote(reader);
  }
  testing_support::BoardImport imported() {
    fs::create_directories("rep");
    // The ballot test imports twice; files left from the first import would be counted again in
    // the second.
    for (const auto& e : fs::directory_iterator("rep")) fs::remove(e.path());
    pc::archive::extract("QWK/hispamsx.rep", "rep", [](std::string_view) {});
    return testing_support::importReplyPacket("rep", "HISPAMSX");
  }
};

TEST_F(VotesTest, ABallotAndAnUpVoteReachTheBoardAndOneIsTakenBackInTheReplyIndex) {
  long long message = aMessageWithId();
  ASSERT_GT(message, 0);
  std::string messageId = *reader.packet.fieldsOf(message)->messageId;
  ASSERT_NE(reader.packet.pollOf(kPollBlock), nullptr);

  voteAt(kPollBlock, "1 2\r");  // two answers where one is allowed: refused
  // Passes whether the reply file is absent or merely empty; replies() is asked for only when the
  // file exists.
  EXPECT_FALSE(qwk::ReplyFile(reader.packet.replyFile).exists() &&
               !qwk::ReplyFile(reader.packet.replyFile).replies().empty());
  voteAt(kPollBlock, "2\r");
  voteAt(message, "d");
  // Three votes are accepted in all, but this one replaces the "d", so the import below finds two.
  voteAt(message, "u");  // the second vote takes the first one's place
  EXPECT_NE(watched.screen().rowText(24).find("Vote changed: up."), std::string::npos);
  close();

  testing_support::BoardImport in = imported();
  // The streamed part is evaluated only on failure, when the list has an error, so front() is
  // never called on an empty one.
  EXPECT_TRUE(in.errors.empty()) << in.errors.front();
  EXPECT_TRUE(in.leftOverVoting.empty());
  EXPECT_TRUE(in.messages.empty());
  ASSERT_EQ(in.votes.size(), 2u);
  EXPECT_EQ(in.votes[0].kind, "votes");
  // Answer n sets bit n - 1, so the typed 2 arrives as 0x2.
  EXPECT_EQ(in.votes[0].votes, 0x2u);
  EXPECT_EQ(in.votes[0].inReplyTo, kPoll);
  EXPECT_EQ(in.votes[0].conference, 4001);
  EXPECT_EQ(in.votes[0].sender, "Tbytecreator");
  EXPECT_EQ(in.votes[1].kind, "up");
  EXPECT_EQ(in.votes[1].inReplyTo, messageId);
  EXPECT_NE(in.votes[0].messageId, in.votes[1].messageId);

  // Next run: the reply index lists both; F9 takes the ballot back.
  open();
  watched.script.special(pc::scan::kF9);
  reader::replyIndex(reader);
  // replyIndex is called directly here, so the test itself sets the flag that close() hands on.
  reader.state.replies.repliesWritten = true;  // as the key's link says
  EXPECT_NE(watched.screen().rowText(13).find("AMESSYROOM"), std::string::npos);  // the poll's
  EXPECT_NE(watched.screen().rowText(14).find("Vote up: "), std::string::npos);
  close();
  in = imported();
  EXPECT_TRUE(in.errors.empty()) << in.errors.front();
  ASSERT_EQ(in.votes.size(), 1u);
  EXPECT_EQ(in.votes[0].kind, "up");
  EXPECT_TRUE(in.leftOverVoting.empty());
}

// A board that sent no VOTING.DAT takes no votes: "W" says so and stores nothing.
TEST_F(VotesTest, ABoardWithoutVotingDatRefusesAndSaysSo) {
  std::vector<std::string> heard;
  watched.machine().installSpeaker([&](std::vector<std::string> lines) {
    heard.insert(heard.end(), lines.begin(), lines.end());
  });
  // Dropping the voting data from the open packet is enough to make it look like one from such a
  // board.
  reader.packet.voting.reset();
  voteAt(aMessageWithId(), "u");
  EXPECT_NE(watched.screen().rowText(24).find("This board takes no votes"), std::string::npos);
  // An ASSERT, because back() on an empty vector below would be undefined.
  ASSERT_FALSE(heard.empty());
  EXPECT_NE(heard.back().find("This board takes no votes"), std::string::npos);
  EXPECT_EQ(qwk::ReplyFile(reader.packet.replyFile).replies().size(), 0u);
}

// Of three answers, " 1, 3 " sets bits 0 and 2, 1 + 4 = 0x5. A repeated number counts once, so "3
// 3" fits a limit of one vote, while "1 2" does not. "4" is refused for naming an answer beyond
// the third, not for the vote limit, and "0" because answers start at 1.
TEST(VoteCasting, AnswerNumbersTyped) {
  struct Case {
    const char* typed;
    int maxVotes;
    std::optional<std::uint32_t> bits;
  } cases[] = {
      {"1", 1, 0x1},
      {"2", 1, 0x2},
      {" 1, 3 ", 2, 0x5},
      {"3 3", 1, 0x4},
      {"1 2", 1, std::nullopt},
      {"4", 3, std::nullopt},
      {"0", 3, std::nullopt},
      {"x", 3, std::nullopt},
      {",", 3, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reader::pickedAnswers(c.typed, 3, c.maxVotes), c.bits) << c.typed;
}

}  // namespace
