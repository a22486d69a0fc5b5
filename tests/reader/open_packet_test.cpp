// Opening a packet: the two mode questions, unpacking with the archiver's lines, the reply
// message file, conf.lst and the flags for the optional files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "packet_fixture.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/zoravel/packet/open_packet.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PacketTest;

const char* kPacket =
    "user: JOHN SMITH\n"
    "conference 0 Main Board\n"
    "welcome: WELCOME\n"
    "news: NEWS\n"
    "message\n"
    "text: hello\n";

class OpenPacketTest : public PacketTest {
 protected:
  reader::Packet open(const std::string& name = "TEST.QWK") {
    return reader::openPacket(reader, name);
  }
};

struct ModeCase {
  const char* name;
  reader::HeaderSetting headerSetting;
  reader::CycleSetting cycleSetting;
  const char* keys;
  reader::HeaderMode headerMode;
  bool cycle;
};

class ModeQuestions : public OpenPacketTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeQuestions, AreAskedOnlyWithoutASetting) {
  packet("TEST.QWK", kPacket);
  reader.config.headerSetting = GetParam().headerSetting;
  reader.config.autoCycleSetting = GetParam().cycleSetting;
  watched.script.type(GetParam().keys);
  reader::Packet p = open();
  EXPECT_EQ(p.headerMode, GetParam().headerMode);
  EXPECT_EQ(p.automaticCycle, GetParam().cycle);
  EXPECT_TRUE(watched.script.empty());
  // A setting serves once; the automatic cycle is asked for the next time.
  EXPECT_EQ(reader.config.autoCycleSetting, reader::CycleSetting::kAsk);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ModeQuestions,
    ::testing::Values(ModeCase{"BothSet", reader::HeaderSetting::kSilent, reader::CycleSetting::kOn,
                               "", reader::HeaderMode::kSilent, true},
                      ModeCase{"BothAsked", reader::HeaderSetting::kAsk, reader::CycleSetting::kAsk,
                               "xlqf", reader::HeaderMode::kSilent, false},
                      ModeCase{"SpokenAskedCycleOn", reader::HeaderSetting::kAsk,
                               reader::CycleSetting::kOff, "s", reader::HeaderMode::kSpoken, false},
                      ModeCase{"CycleAskedInLowerCase", reader::HeaderSetting::kSpoken,
                               reader::CycleSetting::kAsk, "n", reader::HeaderMode::kSpoken, true}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST_F(OpenPacketTest, TheQuestionsAndAnswersAsShown) {
  packet("TEST.QWK", kPacket);
  reader.config.headerSetting = reader::HeaderSetting::kAsk;
  reader.config.autoCycleSetting = reader::CycleSetting::kAsk;
  reader::drawTitleBanner(watched.machine());  // as start-up leaves the screen
  watched.script.type("s");
  watched.script.wait(3);  // after "Spoken Headers On"
  watched.script.type("n");
  open();
  const testing_support::Shot& header = watched.atKey(0);
  EXPECT_EQ(header.row(17), std::string(25, ' ') + "[S]poken or si[L]ent Headers");
  EXPECT_EQ(header.foreground(17, 27), 4);
  EXPECT_EQ(header.foreground(17, 26), 0);
  EXPECT_EQ(header.foreground(17, 41), 4);
  const testing_support::Shot& cycle = watched.atKey(1);
  EXPECT_EQ(cycle.row(17),
            std::string(12, ' ') + "Automatic Message Cycle After 5 Seconds, o(N) or o(F)f");
  EXPECT_EQ(cycle.foreground(17, 56), 4);
  EXPECT_EQ(cycle.foreground(17, 55), 0);
  ASSERT_NE(watched.firstShowing("Spoken Headers On"), nullptr);
  const testing_support::Shot* on = watched.firstShowing("Automatic Mode ON");
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(on->foreground(17, 32), 15);
}

TEST_F(OpenPacketTest, UnpacksFullScreenShowingTheArchiversLines) {
  packet("TEST.QWK", kPacket);
  reader::Packet p = open();
  const testing_support::Shot* unpacking = watched.firstShowing("UNPACKING: TEST.QWK");
  ASSERT_NE(unpacking, nullptr);
  EXPECT_EQ(unpacking->row(17), std::string(29, ' ') + "UNPACKING: TEST.QWK");
  EXPECT_EQ(unpacking->foreground(17, 30), 8);
  EXPECT_EQ(unpacking->foreground(17, 41), 1);
  const testing_support::Shot* lines = watched.firstShowing("Extracting: CONTROL.DAT");
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->row(1).rfind("Unpacking archive", 0), 0u);
  EXPECT_EQ(lines->foreground(1, 1), 14);
  EXPECT_EQ(lines->background(25, 80), 0);

  EXPECT_EQ(p.fileName, "TEST.QWK");
  EXPECT_EQ(p.baseName, "TEST");
  EXPECT_EQ(p.userName, "JOHN SMITH");
  EXPECT_EQ(p.packetDate, "01-22-94");
  EXPECT_EQ(p.welcomeFile, "WELCOME");
  EXPECT_EQ(p.newsFile, "NEWS");
  EXPECT_EQ(work("conf.lst"), " 0 \r\nMain Board\r\n");
  EXPECT_NE(work("ALLFILES.TXT").find("MESSAGES DAT"), std::string::npos);
  EXPECT_TRUE(pc::files::exists("ZORAVEL$/MESSAGES.DAT"));
  // The unpacking ran in a process of its own: libzip and its crypto library stay out of
  // the reader's memory.
  std::ifstream maps("/proc/self/maps");
  std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  EXPECT_EQ(mapped.find("libzip"), std::string::npos);
  EXPECT_EQ(mapped.find("libcrypto"), std::string::npos);
}

TEST_F(OpenPacketTest, TheReplyFileGetsItsFirstBlockAndKeepsEarlierReplies) {
  packet("TEST.QWK", kPacket);
  reader::Packet fresh = open();
  EXPECT_EQ(fresh.replyFile, "ZORAVEL$/TEST.msg");
  EXPECT_EQ(work("TEST.msg"), "TEST" + std::string(124, ' '));
  EXPECT_EQ(fresh.nextReplyBlock, 2);

  std::string earlier = std::string("OLD NAME") + std::string(120, ' ') + std::string(256, 'r');
  pc::archive::create("QWK/TEST.REP", {{"TEST.MSG", earlier}});
  std::filesystem::remove(folder.path() / "ZORAVEL$/TEST.msg");
  reader.config.autoCycleSetting = reader::CycleSetting::kOff;
  reader::Packet again = open();
  EXPECT_EQ(work("TEST.msg"), "TEST" + std::string(124, ' ') + std::string(256, 'r'));
  EXPECT_EQ(again.nextReplyBlock, 4);
  EXPECT_FALSE(again.leftoverReplies);
}

TEST_F(OpenPacketTest, LeftoversOfABrokenOffRunDoNotPassForThisPacket) {
  packet("TEST.QWK", kPacket);
  pc::archive::create("QWK/TEST.REP", {{"TEST.MSG", std::string(256, 'o')}});
  folder.write("ZORAVEL$/BLT-9.9", "old bulletin");
  folder.write("ZORAVEL$/NEWFILES.DAT", "old list");
  std::string unsaved = "TEST" + std::string(124, ' ') + std::string(384, 'n');
  folder.write("ZORAVEL$/TEST.MSG", unsaved);
  reader::Packet p = open();
  EXPECT_FALSE(p.available.bulletins);
  EXPECT_FALSE(p.available.newFiles);
  EXPECT_FALSE(pc::files::exists("ZORAVEL$/BLT-9.9"));
  EXPECT_TRUE(p.leftoverReplies);
  EXPECT_EQ(work("TEST.msg"), unsaved);
  EXPECT_EQ(p.nextReplyBlock, 5);
}

TEST_F(OpenPacketTest, EntriesThatWouldLandOutsideTheWorkDirectoryAreRefused) {
  std::vector<mkqwk::NamedFile> files = mkqwk::packetFiles(mkqwk::parseDescription(kPacket));
  files.emplace_back("../ESCAPED.TXT", "out");
  files.emplace_back("../../QWK/TEST.REP", "out");
  pc::archive::create("QWK/EVIL.QWK", files);
  reader::Packet p = open("EVIL.QWK");
  EXPECT_FALSE(fs::exists("ESCAPED.TXT"));
  EXPECT_FALSE(fs::exists("QWK/TEST.REP"));
  EXPECT_NE(watched.firstShowing("Refused: ../ESCAPED.TXT"), nullptr);
  EXPECT_EQ(p.userName, "JOHN SMITH");
}

TEST_F(OpenPacketTest, AFileThatIsNoArchiveIsFileNotFound) {
  folder.write("QWK/BROKEN.QWK", "this is not a zip file");
  try {
    open("BROKEN.QWK");
    FAIL() << "no error";
  } catch (const pc::FileError& e) {
    EXPECT_EQ(e.name(), pc::kFileNotFound);
    EXPECT_NE(e.path().find("CONTROL.DAT"), std::string::npos);
  }
}

TEST_F(OpenPacketTest, ALongNameOpensThroughItsAlias) {
  testing_support::writePacket("QWK/synchronet-board.qwk", kPacket);
  reader::Packet p = open("SYNCHR~1.QWK");
  EXPECT_EQ(p.baseName, "SYNCHR~1");
  EXPECT_EQ(work("conf.lst"), " 0 \r\nMain Board\r\n");
}

TEST_F(OpenPacketTest, OptionalFilesSetTheirFlags) {
  packet("TEST.QWK", std::string(kPacket) +
                         "file BLT-0.1: bulletin\nfile PIC.000: picture\nfile NEWFILES.DAT: "
                         "list\nfile WELCOME: hi\nfile NEWS: news\nfile HEAD.LST: marks\n");
  reader::Packet p = open();
  EXPECT_TRUE(p.available.bulletins);
  EXPECT_TRUE(p.available.attachments);
  EXPECT_TRUE(p.available.newFiles);
  EXPECT_TRUE(p.available.welcome);
  EXPECT_TRUE(p.available.news);
  EXPECT_TRUE(p.available.bookmark);
}

TEST(Availability, ComparesNamesExactlyButTheBookmarkInCapitals) {
  std::vector<std::string> listing = {" Volume in drive C has no label",
                                      "BLT-1    2              10 12-22-26  12:05p",
                                      "WELCOME                 10 12-22-26  12:05p",
                                      "head     lst             10 12-22-26  12:05p"};
  reader::Availability a = reader::scanAvailability(listing, "welcome", "NEWS");
  EXPECT_TRUE(a.bulletins);
  EXPECT_FALSE(a.welcome);  // named in another case: not found
  EXPECT_FALSE(a.news);
  EXPECT_TRUE(a.bookmark);
  EXPECT_FALSE(a.attachments);
  EXPECT_EQ(reader::listedFileName("BLT-1    2              10 12-22-26  12:05p"), "BLT-1.2");
  EXPECT_EQ(reader::listedFileName("  WELCOME                 10"), "WELCOME");
}

// CONTROL.DAT names the files as they are on disk; the listing shows long names under
// aliases, and they are found all the same.
TEST(Availability, LongWelcomeAndNewsNamesAreFoundByTheirOwnNames) {
  testing_support::TempFolder temp;
  temp.write("ZORAVEL$/welcome_screen.ans", "hello\r\n");
  temp.write("ZORAVEL$/board_news_today.txt", "news\r\n");
  std::vector<std::string> listing = pc::files::dirListing("ZORAVEL$", "*.*");
  reader::Availability a =
      reader::scanAvailability(listing, "welcome_screen.ans", "board_news_today.txt");
  EXPECT_TRUE(a.welcome);
  EXPECT_TRUE(a.news);
}

}  // namespace
