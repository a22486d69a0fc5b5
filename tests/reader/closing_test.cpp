// Closing: the bookmark saved with the packet's date kept, the reply packet, the work
// directory cleaned away without ever losing replies, the goodbye; the start-up rescue
// of replies a broken-off run left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "packet_fixture.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/product.h"
#include "qwk/header.h"
#include "reader/shared/widgets/credits.h"
#include "reader/zoravel/packet/closing.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/packet/open_packet.h"
#include "reader/zoravel/packet/reply_rescue.h"
#include "reader/zoravel/run/program_end.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PacketTest;

const char* kPacket =
    "conference 1 Main Board\n"
    "message\nconference: 1\ntext: one\n"
    "message\nconference: 1\ntext: two\n";

// Block 1 naming the packet and, unless `messageBlocks` is 0, one message of a header and
// `messageBlocks` - 1 text blocks.
std::string replyFile(const std::string& base, int messageBlocks) {
  std::string block1 = base + std::string(128 - base.size(), ' ');
  if (messageBlocks == 0) return block1;
  qwk::Header h;
  h.number = "1";
  h.blocks = std::to_string(messageBlocks);
  return block1 + qwk::encodeHeader(h) +
         std::string(static_cast<std::size_t>(messageBlocks - 1) * 128, 'm');
}

// What a crash leaves behind a message being written: its header block still blank, some
// of its text.
std::string cutShort() {
  return std::string(128, ' ') + std::string(3 * 128, 't');
}

// The contents of one entry of an archive, found without regard to case.
std::string entry(const std::string& archive, const std::string& name) {
  fs::path dir = fs::current_path() / ("unpacked-" + name);
  pc::files::makeDirectory(dir.string());
  pc::archive::extract(archive, dir.string(), [](std::string_view) {});
  return pc::files::exists((dir / name).string()) ? pc::files::readAll((dir / name).string())
                                                  : "(none)";
}

class ClosingTest : public PacketTest {
 protected:
  reader::Packet openAndIndex() {
    packet("TEST.QWK", kPacket);
    fs::last_write_time("QWK/TEST.QWK", packetTime);
    reader::Packet p = reader::openPacket(reader, "TEST.QWK");
    reader::buildMessageIndex(reader, p);
    return p;
  }

  fs::file_time_type packetTime = fs::file_time_type::clock::now() - std::chrono::hours(48);
};

TEST_F(ClosingTest, SavesTheBookmarkKeepingThePacketsDateAndCleansUp) {
  reader::Packet p = openAndIndex();
  std::string head = work("head.lst");
  head[0] = '*';  // the first message was read
  folder.write("ZORAVEL$/head.lst", head);
  folder.write("NE.DSK", "x");
  EXPECT_EQ(reader::closePacket(reader, &p, false), reader::RepliesOutcome::kNone);
  EXPECT_EQ(fs::last_write_time("QWK/TEST.QWK"), packetTime);
  EXPECT_EQ(entry("QWK/TEST.QWK", "HEAD.LST"), head);
  EXPECT_EQ(entry("QWK/TEST.QWK", "NDX.LST"), " 1 \r\n 2 \r\n");
  EXPECT_FALSE(fs::exists("ZORAVEL$"));
  EXPECT_FALSE(fs::exists("NE.DSK"));
  EXPECT_FALSE(fs::exists("QWK/test.rep"));
}

TEST_F(ClosingTest, ReopeningBringsBackTheReadMarks) {
  reader::Packet p = openAndIndex();
  std::string head = work("head.lst");
  head[108] = '*';
  folder.write("ZORAVEL$/head.lst", head);
  reader::closePacket(reader, &p, false);
  pc::files::makeDirectory("ZORAVEL$");
  reader.config.autoCycleSetting = reader::CycleSetting::kOff;
  reader::Packet again = reader::openPacket(reader, "TEST.QWK");
  reader::buildMessageIndex(reader, again);
  EXPECT_TRUE(again.available.bookmark);
  EXPECT_EQ(work("head.lst"), head);
}

struct ReplyCase {
  const char* name;
  bool repliesWritten;
  int messageBlocks;
  reader::RepliesOutcome outcome;
  bool replyPacket;
};

class ReplyPacketTest : public ClosingTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyPacketTest, IsMadeOnlyFromWrittenReplies) {
  reader::Packet p = openAndIndex();
  folder.write("ZORAVEL$/TEST.msg", replyFile("TEST", GetParam().messageBlocks));
  EXPECT_EQ(reader::closePacket(reader, &p, GetParam().repliesWritten), GetParam().outcome);
  EXPECT_EQ(fs::exists("QWK/test.rep"), GetParam().replyPacket);
  if (GetParam().replyPacket) {
    EXPECT_EQ(entry("QWK/test.rep", "TEST.MSG"), replyFile("TEST", GetParam().messageBlocks));
  }
  EXPECT_FALSE(fs::exists("ZORAVEL$"));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyPacketTest,
    ::testing::Values(ReplyCase{"Written", true, 2, reader::RepliesOutcome::kPacked, true},
                      ReplyCase{"OnlyTheFirstBlock", true, 0, reader::RepliesOutcome::kNone, false},
                      ReplyCase{"NoneWritten", false, 2, reader::RepliesOutcome::kNone, false}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

TEST_F(ClosingTest, QuittingWithoutRepliesLeavesTheReplyPacketAlone) {
  std::string earlier = replyFile("TEST", 1);
  pc::archive::create("QWK/TEST.REP", {{"TEST.MSG", earlier}});
  fs::last_write_time("QWK/TEST.REP", packetTime);
  reader::Packet p = openAndIndex();
  reader::closePacket(reader, &p, false);
  EXPECT_EQ(fs::last_write_time("QWK/TEST.REP"), packetTime);
  EXPECT_EQ(entry("QWK/TEST.REP", "TEST.MSG"), earlier);
  EXPECT_FALSE(fs::exists("ZORAVEL$"));
}

TEST_F(ClosingTest, DeletingEveryReplyTakesThemOutOfTheReplyPacket) {
  pc::archive::create("QWK/TEST.REP", {{"TEST.MSG", replyFile("TEST", 2)}, {"KEEP.TXT", "k"}});
  reader::Packet p = openAndIndex();
  folder.write("ZORAVEL$/TEST.msg", replyFile("TEST", 0));  // the reply index removed them all
  reader.state.replies.replyDeleted = true;
  reader::closePacket(reader, &p, true);
  EXPECT_EQ(entry("QWK/TEST.REP", "TEST.MSG"), "(none)");
  EXPECT_EQ(entry("QWK/TEST.REP", "KEEP.TXT"), "k");

  pc::archive::create("QWK/TEST.REP", {{"TEST.MSG", replyFile("TEST", 2)}});
  reader.config.autoCycleSetting =
      reader::CycleSetting::kOff;  // the setting answers only once a run
  reader::Packet again = openAndIndex();
  folder.write("ZORAVEL$/TEST.msg", replyFile("TEST", 0));
  reader::closePacket(reader, &again, true);
  EXPECT_FALSE(fs::exists("QWK/TEST.REP"));  // nothing left in it to upload
}

// A packet saved under a name of a browser's or a script's making: the reply packet, its
// message file and block 1 are named by the board's ID from CONTROL.DAT, and the earlier
// reply packet is found by it too.
TEST_F(ClosingTest, TheReplyPacketIsNamedAfterTheBoardsIdNotThePacketsName) {
  for (const std::string saved : {"testbbs-2026-12-24.qwk", "TESTBBS (1).qwk"}) {
    SCOPED_TRACE(saved);
    fs::remove_all("QWK");
    pc::files::makeDirectory("QWK");
    pc::files::makeDirectory(reader::kWorkDirectory);
    packet(saved, std::string("door: 00042, TESTBBS \n") + kPacket);
    pc::archive::create("QWK/TESTBBS.REP", {{"TESTBBS.MSG", replyFile("TESTBBS", 2)}});
    std::string listed;
    for (const pc::files::DirEntry& e : pc::files::listDirectory("QWK"))
      if (e.realName == saved) listed = e.shortName;
    ASSERT_NE(listed.find('~'), std::string::npos);
    reader::Packet p = reader::openPacket(reader, listed);
    reader::buildMessageIndex(reader, p);
    EXPECT_EQ(p.replyFile, "ZORAVEL$/TESTBBS.msg");
    EXPECT_EQ(p.nextReplyBlock, 4);  // the earlier reply is there
    EXPECT_EQ(reader::closePacket(reader, &p, true), reader::RepliesOutcome::kPacked);
    std::vector<std::string> names = folder.names("QWK");
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"TESTBBS.REP", saved};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(entry("QWK/TESTBBS.REP", "TESTBBS.msg"), replyFile("TESTBBS", 2));
    reader.config.autoCycleSetting = reader::CycleSetting::kOff;
  }
}

// The reply index looked at, nothing deleted: the reply packet stays as it was, even
// when the reader found no reply in it.
TEST_F(ClosingTest, TheReplyIndexWithoutDeletingLeavesTheReplyPacketAlone) {
  const std::string earlier = replyFile("TEST", 0);
  pc::archive::create("QWK/TEST.REP", {{"TEST.MSG", earlier}});
  reader::Packet p = openAndIndex();
  reader::closePacket(reader, &p, true);
  EXPECT_EQ(entry("QWK/TEST.REP", "TEST.MSG"), earlier);
}

TEST_F(ClosingTest, AFailedMoveKeepsTheRepliesAndSaysSo) {
  reader::Packet p = openAndIndex();
  std::string replies = replyFile("TEST", 3);
  folder.write("ZORAVEL$/TEST.msg", replies);
  fs::create_directory("QWK/test.rep");  // no archive can be written there
  EXPECT_EQ(reader::closePacket(reader, &p, true), reader::RepliesOutcome::kKept);
  EXPECT_EQ(folder.names("ZORAVEL$"), std::vector<std::string>{"TEST.msg"});
  EXPECT_EQ(folder.read("ZORAVEL$/TEST.msg"), replies);
  EXPECT_NE(watched.firstShowing("REPLIES KEPT IN .\\ZORAVEL$\\TEST.msg"), nullptr);
}

TEST_F(ClosingTest, UnsavedRepliesFoundOnOpeningArePackedOnLeaving) {
  std::string unsaved = replyFile("TEST", 2);
  folder.write("ZORAVEL$/TEST.msg", unsaved);
  reader::Packet p = openAndIndex();
  EXPECT_EQ(reader::closePacket(reader, &p, false), reader::RepliesOutcome::kPacked);
  EXPECT_EQ(entry("QWK/test.rep", "TEST.MSG"), unsaved);
}

TEST_F(ClosingTest, QuittingFromThePacketListSavesNothingAndSaysGoodbye) {
  folder.write("ZORAVEL$/qwkfiles.txt", "listing");
  reader::Reader speaking(watched.machine(), "");
  speaking.config = reader.config;
  double before = watched.clock.elapsed();
  EXPECT_THROW(reader::closingSequence(speaking, nullptr, false), reader::EndProgram);
  EXPECT_FALSE(fs::exists("ZORAVEL$"));
  EXPECT_EQ(folder.names("QWK"), std::vector<std::string>{});
  ASSERT_EQ(watched.programs.runs.size(), 1u);
  EXPECT_EQ(watched.programs.runs[0].argv, std::vector<std::string>{"hushkav"});

  const pc::Screen& s = watched.screen();
  EXPECT_TRUE(
      testing_support::TextAt(s, 15, 1, "            THANK YOU FOR USING ORLANDA SOFTWARE'S ", 15));
  EXPECT_TRUE(testing_support::TextAt(s, 15, 52, "*", 0));
  EXPECT_TRUE(testing_support::TextAt(s, 15, 53, " ZORAVEL (tm) ", 5));
  EXPECT_TRUE(testing_support::TextAt(s, 15, 67, "*", 0));
  EXPECT_TRUE(testing_support::TextAt(s, 17, 1, "         DON'T FORGET TO CALL THE ", 15));
  EXPECT_TRUE(testing_support::TextAt(s, 17, 35, "ORLANDA PROJECT BBS ", 1));
  EXPECT_TRUE(testing_support::TextAt(s, 17, 55, "* ", 0));
  EXPECT_TRUE(testing_support::TextAt(s, 17, 57, reader::kMakerBbsPhone, 14));
  // Each typed character waits for the next tenth of a second and rests 0.7 clock ticks;
  // then two whole seconds pass.
  const double typed = 44 + std::string(reader::kMakerBbsPhone).size();
  double typing = watched.clock.elapsed() - before;
  EXPECT_GT(typing, typed * (0.7 * pc::kTickSeconds) + 1.0);
  EXPECT_LT(typing, typed * (0.1 + 0.7 * pc::kTickSeconds + 0.02) + 3.0);
}

TEST_F(ClosingTest, DosShellShowsItsNoticeThenRunsTheShellWithTheEngineOut) {
  reader::Reader speaking(watched.machine(), "");
  reader::dosShell(speaking);
  const pc::Screen& s = watched.screen();
  EXPECT_TRUE(testing_support::TextAt(s, 1, 1, "TYPE EXIT TO RETURN TO ZORAVEL", 11, 0));
  EXPECT_TRUE(testing_support::TextAt(
      s, 3, 1, "REMEMBER TO RETURN TO THIS DIRECTORY BEFORE RE-ENTERING ZORAVEL!", 16 + 12, 0));
  const std::vector<pc::ProgramRun>& runs = watched.programs.runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].argv, std::vector<std::string>{pc::product::kSpeechEngineRemover});
  EXPECT_EQ(runs[1].output, pc::Output::kTerminal);
  EXPECT_EQ(runs[2].argv, std::vector<std::string>{pc::product::kSpeechEngine});
}

struct RescueCase {
  const char* name;
  std::string file;
  std::string contents;
  bool saved;
  std::string packed = "";  // what the reply packet gets, when not the file as it was
};

class RescueTest : public PacketTest, public ::testing::WithParamInterface<RescueCase> {};

TEST_P(RescueTest, MovesLeftoverRepliesIntoTheirReplyPacket) {
  folder.write("ZORAVEL$/" + GetParam().file, GetParam().contents);
  reader::RescueResult r = reader::rescueLeftoverReplies(reader::kWorkDirectory, "QWK/");
  EXPECT_EQ(r.saved.size(), GetParam().saved ? 1u : 0u);
  EXPECT_EQ(fs::exists("ZORAVEL$/" + GetParam().file), !GetParam().saved);
  if (GetParam().saved) {
    const RescueCase& c = GetParam();
    EXPECT_EQ(entry("QWK/demo.rep", "DEMO.MSG"), c.packed.empty() ? c.contents : c.packed);
  }
  EXPECT_EQ(folder.names("QWK").size(), GetParam().saved ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, RescueTest,
    ::testing::Values(RescueCase{"NamedByBlock1", "DEMO.MSG", replyFile("DEMO", 2), true},
                      RescueCase{"AMessageCutShortIsLeftOut", "DEMO.MSG",
                                 replyFile("DEMO", 2) + cutShort(), true, replyFile("DEMO", 2)},
                      RescueCase{"NothingWholeIsNothingToSave", "DEMO.MSG",
                                 replyFile("DEMO", 2).substr(0, 128) + cutShort(), false},
                      RescueCase{"PathInBlock1", "DEMO.MSG", replyFile("../DEMO", 1), false},
                      RescueCase{"BlankBlock1", "DEMO.MSG", replyFile("", 1), false}),
    [](const ::testing::TestParamInfo<RescueCase>& info) { return info.param.name; });

}  // namespace
