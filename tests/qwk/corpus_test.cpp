// Packets from real boards and other programs read without error and with the counts
// their makers wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "qwk/control.h"
#include "qwk/message_file.h"
#include "qwk/text.h"
#include "support/headless.h"

namespace {

using testing_support::corpusPath;
using testing_support::TempFolder;

struct Tally {
  long long messages = 0;
  long long messagesWithLines = 0;
  std::map<int, long long> perConference;
  bool reachedEnd = false;
};

Tally tally(const std::string& messagesPath) {
  qwk::MessageFile file(messagesPath);
  Tally t;
  qwk::MessageWalk walk(file);
  while (auto message = walk.next()) {
    ++t.messages;
    ++t.perConference[message->header.conference];
    auto blocks = file.textBlocks(message->headerBlock, message->header.blockCountValue());
    if (!qwk::messageLines(blocks).empty()) ++t.messagesWithLines;
  }
  t.reachedEnd = walk.reachedEnd();
  return t;
}

// The packet unpacked into a folder of the current one; returns the folder.
std::string unpacked(const std::string& corpusFile) {
  std::string packet = corpusPath(corpusFile);
  std::string folder = (std::filesystem::current_path() / "unpacked").string();
  std::filesystem::create_directory(folder);
  pc::archive::extract(packet, folder, [](std::string_view) {});
  return folder;
}

std::string inFolder(const std::string& folder, const std::string& name) {
  return pc::files::resolve(folder + "/" + name);
}

TEST(Corpus, PacketsFromBoards) {
  struct Case {
    std::string packet;
    long long messages;
    long long withText;
    std::map<int, long long> perConference;
    std::size_t conferences;  // the list ends at the first later conference numbered 0
  } cases[] = {
      // The counts of another reader's area list: the 157 poll and vote records are left
      // out, and conference 4016 holds nothing else.
      {"sharpqwkreader-tbytecreator/HISPAMSX.qwk",
       1880,
       1880,
       {{2001, 1},
        {4001, 837},
        {4002, 77},
        {4003, 2},
        {4004, 35},
        {4005, 126},
        {4006, 2},
        {4007, 24},
        {4008, 20},
        {4009, 123},
        {4010, 9},
        {4012, 46},
        {4014, 144},
        {4015, 1},
        {4017, 433}},
       72},
      {"vision-3-bbs/vision3/TESTBBS.QWK", 1, 1, {{1, 1}}, 1},
      {"vision-3-bbs/vision3/VISION3.QWK", 2, 2, {{1, 2}}, 2},
      {"qwknet/DEMO1.QWK", 1, 1, {{0, 1}}, 1},
      {"qwknet/ANSI_DEMO.QWK", 1, 1, {{0, 1}}, 1},
      {"qwknet/MULTICNF.QWK", 3, 3, {{0, 1}, {1, 2}}, 1},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    std::string folder = unpacked(c.packet);
    qwk::ConferenceList list = qwk::readConferences(inFolder(folder, "CONTROL.DAT"));
    qwk::BoardInfo info = qwk::readBoardInfo(inFolder(folder, "CONTROL.DAT"));
    EXPECT_EQ(list.conferences.size(), c.conferences) << c.packet;
    EXPECT_EQ(list.userName, info.userName()) << c.packet;
    Tally t = tally(inFolder(folder, "MESSAGES.DAT"));
    EXPECT_EQ(t.messages, c.messages) << c.packet;
    EXPECT_EQ(t.messagesWithLines, c.withText) << c.packet;
    EXPECT_EQ(t.perConference, c.perConference) << c.packet;
    EXPECT_TRUE(t.reachedEnd) << c.packet;
  }
}

TEST(Corpus, ConferenceListsOfRealBoards) {
  struct Case {
    std::string file;
    std::size_t conferences;
    long long first, last;
    std::string welcome, news, packetDate;
  } cases[] = {
      // "Local Midia (Radio, TV, etc)": the comma splits the name and " TV" ends the list.
      {"sharpqwkreader-tremyen/TMP/CONTROL.DAT", 5, 0, 1004, "TV", "etc)", "07-07-20"},
      {"pyqwk-textindex/test_unzipped/CONTROL.DAT", 5, 1, 5, "HELLO", "NEWS", "09-04-94"},
      {"icy_board-jamjam/control.dat", 1, 0, 0, "WELCOME", "NEWS", "04-08-24"},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    qwk::ConferenceList list = qwk::readConferences(corpusPath(c.file));
    ASSERT_EQ(list.conferences.size(), c.conferences) << c.file;
    EXPECT_EQ(list.conferences.front().number, c.first) << c.file;
    EXPECT_EQ(list.conferences.back().number, c.last) << c.file;
    EXPECT_EQ(list.welcomeName, c.welcome) << c.file;
    EXPECT_EQ(list.newsName, c.news) << c.file;
    EXPECT_EQ(list.packetDate, c.packetDate) << c.file;
  }
}

TEST(Corpus, LooseMessageFileAndReplyPackets) {
  struct Case {
    std::string file;
    bool zipped;
    long long messages;
  } cases[] = {
      {"icy_board-jamjam/messages.dat", false, 1},
      {"vision-3-bbs/vision3/VISION3.REP", true, 1},  // reply blocks walk the same way
      {"vision-3-bbs/malformed/TRUNCATED.REP", true, 0},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    std::string path = corpusPath(c.file);
    if (c.zipped) path = inFolder(unpacked(c.file), "VISION3.MSG");
    Tally t = tally(path);
    EXPECT_EQ(t.messages, c.messages) << c.file;
    EXPECT_TRUE(t.reachedEnd) << c.file;
  }
}

TEST(Corpus, FieldsOfAGeneratedPacket) {
  TempFolder temp;
  std::string folder = unpacked("qwknet/MULTICNF.QWK");
  qwk::MessageFile file(inFolder(folder, "MESSAGES.DAT"));
  qwk::Header h = file.header(4);
  EXPECT_EQ(h.status, '*');
  EXPECT_EQ(h.numberValue(), 2);
  EXPECT_EQ(h.conference, 1);
  EXPECT_EQ(h.from.substr(0, 6), "ALICE ");
  EXPECT_EQ(h.subject.substr(0, 6), "Hello ");
  EXPECT_EQ(h.date, "01-11-26");
  EXPECT_EQ(h.time, "10:03");
}

}  // namespace
