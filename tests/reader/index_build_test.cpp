// The index files byte by byte, the conference counting and the progress screen.
#include <gtest/gtest.h>

#include "mailstore/mailstore.h"
#include "packet_fixture.h"
#include "pc/files/files.h"
#include "reader/rindex/conference_count.h"
#include "reader/shared/workfiles/hidden_records.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/packet/open_packet.h"

namespace {

using testing_support::PacketTest;

std::string pad(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// One head.lst record as it must stand in the file.
std::string headRecord(const std::string& block, const std::string& conference,
                       const std::string& number, const std::string& to, const std::string& from,
                       const std::string& subject) {
  return " " + pad(block, 7) + pad(conference, 6) + pad(number, 7) + pad(to, 25) + pad(from, 25) +
         pad(subject, 37);
}

std::string message(int conference, const std::string& number, const std::string& to = "ALL",
                    const std::string& from = "BOB", const std::string& subject = "Hello") {
  return "message\nconference: " + std::to_string(conference) + "\nnumber: " + number +
         "\nto: " + to + "\nfrom: " + from + "\nsubject: " + subject +
         "\ndate: 01-21-94\ntime: 22:13\ntext: A line of text\n";
}

const char* kConferences =
    "user: JOHN SMITH\n"
    "conference 1 Main Board\n"
    "conference 2 A Very Long Conference Name\n"
    "welcome: WELCOME\n"
    "news: NEWS\n";

class IndexBuildTest : public PacketTest {
 protected:
  reader::Packet openAndBuild(const std::string& description) {
    packet("TEST.QWK", description);
    reader::Packet p = reader::openPacket(reader, "TEST.QWK");
    reader::buildMessageIndex(reader, p);
    return p;
  }
};

TEST_F(IndexBuildTest, OneConferenceGivesOnePairAndOneCount) {
  reader::Packet p =
      openAndBuild(std::string(kConferences) + message(1, "10", "JOHN SMITH", "BOB", "First") +
                   message(1, "11", "ALL", "ANN", "Second"));
  EXPECT_EQ(p.totalMessages, 2);
  EXPECT_EQ(work("head.lst"), headRecord(" 2", " 1", "10", "JOHN SMITH", "BOB", "First") +
                                  headRecord(" 4", " 1", "11", "ALL", "ANN", "Second"));
  EXPECT_EQ(work("ndx.lst"), " 1 \r\n 2 \r\n");
  EXPECT_EQ(work("conf.cnt"), " 1    Main Board    2    ");
  EXPECT_EQ(work("conf.lst"), " 1 \r\nMain Board\r\n 2 \r\nA Very Long Co\r\n");
}

TEST_F(IndexBuildTest, ConferencesOneTwoOneGiveThreeRunsEach) {
  openAndBuild(std::string(kConferences) + message(1, "1") + message(2, "2") + message(2, "3") +
               message(1, "4"));
  EXPECT_EQ(work("ndx.lst"), " 1 \r\n 2 \r\n 2 \r\n 4 \r\n 1 \r\n 8 \r\n");
  EXPECT_EQ(work("conf.cnt"),
            " 1    Main Board    1    "
            " 2    A Very Long C 2    "
            " 1    Main Board    1    ");
}

TEST_F(IndexBuildTest, AThousandMessagesAreCountedWhole) {
  std::string description = kConferences;
  for (int i = 1; i <= 1000; ++i) description += message(2, std::to_string(i));
  reader::Packet p = openAndBuild(description);
  EXPECT_EQ(p.totalMessages, 1000);
  EXPECT_EQ(work("conf.cnt"), " 2    A Very Long C 1000 ");
  EXPECT_EQ(work("head.lst").size(), 1000u * 108);
}

TEST_F(IndexBuildTest, ABookmarkBroughtByThePacketIsKeptAsItIs) {
  std::string oldIndex = "*" + headRecord(" 2", " 1", "77", "SOMEONE", "ELSE", "Old").substr(1);
  std::string description = std::string(kConferences) + message(1, "10") + message(1, "11");
  description += "file HEAD.LST raw: \"" + oldIndex + "\"\n";
  reader::Packet p = openAndBuild(description);
  EXPECT_TRUE(p.available.bookmark);
  EXPECT_EQ(p.totalMessages, 2);
  EXPECT_EQ(work("head.lst"), oldIndex);
  EXPECT_EQ(work("ndx.lst"), " 1 \r\n 2 \r\n");
  EXPECT_EQ(work("conf.cnt"), " 1    Main Board    1    ");
}

// A hidden sender is out of the index and the counts whether the packet brings its own
// HEAD.LST (true) or not, and back in the list the bookmark saves, in block order.
class HiddenInTheIndexTest : public IndexBuildTest, public testing::WithParamInterface<bool> {};

TEST_P(HiddenInTheIndexTest, AHiddenMessageIsOutOfTheIndexAndBackInTheBookmark) {
  bool bookmark = GetParam();
  mailstore::addFilter(mailstore::filterFile(),
                       {mailstore::FilterAction::kHide, mailstore::FilterField::kSender, "bob"});
  std::string bob1 = headRecord(" 2", " 1", "10", "ALL", "BOB", "First");
  std::string ann = headRecord(" 4", " 1", "11", "ALL", "ANN", "Second");
  std::string bob2 = headRecord(" 6", " 1", "12", "ALL", "BOB", "Third");
  if (bookmark) ann[0] = '*';  // a read mark the packet's own list brings
  std::string description = std::string(kConferences) + message(1, "10", "ALL", "BOB", "First") +
                            message(1, "11", "ALL", "ANN", "Second") +
                            message(1, "12", "ALL", "BOB", "Third");
  if (bookmark) description += "file HEAD.LST raw: \"" + bob1 + ann + bob2 + "\"\n";
  reader::Packet p = openAndBuild(description);
  EXPECT_EQ(p.totalMessages, 1);
  EXPECT_EQ(work("head.lst"), ann);
  EXPECT_EQ(work("conf.cnt"), " 1    Main Board    1    ");
  reader::putHiddenRecordsBack(reader::kWorkDirectory);
  EXPECT_EQ(work("head.lst"), bob1 + ann + bob2);
  EXPECT_FALSE(pc::files::exists(reader::workPath(reader::kHiddenHeadList)));
}

INSTANTIATE_TEST_SUITE_P(OwnListOrBuilt, HiddenInTheIndexTest, testing::Bool());

TEST_F(IndexBuildTest, AnEmptyMessageFileGivesEmptyIndexes) {
  reader::Packet p = openAndBuild(kConferences);
  EXPECT_EQ(p.totalMessages, 0);
  EXPECT_EQ(work("head.lst"), "");
  EXPECT_EQ(work("ndx.lst"), "");
  EXPECT_EQ(work("conf.cnt"), "");
}

TEST_F(IndexBuildTest, AMissingMessageFileIsFileNotFound) {
  packet("TEST.QWK", std::string(kConferences) + "omit: MESSAGES.DAT\n");
  reader::Packet p = reader::openPacket(reader, "TEST.QWK");
  try {
    reader::buildMessageIndex(reader, p);
    FAIL() << "no error";
  } catch (const pc::FileError& e) {
    EXPECT_EQ(e.name(), pc::kFileNotFound);
    EXPECT_NE(e.path().find("MESSAGES.DAT"), std::string::npos);
  }
}

TEST_F(IndexBuildTest, ProgressShowsTheCountAndTheLastLocatedMessage) {
  packet("TEST.QWK", std::string(kConferences) + message(1, "10") +
                         message(2, "11", "JOHN SMITH", "ANN", "Second"));
  reader::openPacket(reader, "TEST.QWK");
  reader::writeIndexFiles(watched.screen(), reader::kWorkDirectory, false);
  const pc::Screen& s = watched.screen();
  EXPECT_TRUE(testing_support::TextAt(s, 22, 19, "MESSAGE COUNT:", 8));
  EXPECT_TRUE(testing_support::TextAt(s, 22, 33, " 2 ", 4));
  EXPECT_TRUE(testing_support::TextAt(s, 13, 65, "SEARCHING: ", 0));
  EXPECT_TRUE(testing_support::TextAt(s, 13, 76, "|", 5));  // second step of the bar
  struct Detail {
    int row;
    const char* label;
    const char* value;
    int colour;
  };
  for (const Detail& d :
       {Detail{14, "   LOCATED #: ", "11     ", 9},
        Detail{15, "CONFERENCE #:", " 2 A Very Long Co", 9},
        Detail{16, "ADDRESSED TO: ", "JOHN SMITH", 4}, Detail{17, "        FROM: ", "ANN", 9},
        Detail{18, "MESSAGE DATE: ", "01-21-94", 9}, Detail{19, "MESSAGE TIME: ", "22:13", 9}}) {
    int label = static_cast<int>(std::string(d.label).size());
    EXPECT_TRUE(testing_support::TextAt(s, d.row, 20, d.label, 8));
    EXPECT_TRUE(testing_support::TextAt(s, d.row, 20 + label, d.value, d.colour));
  }
}

TEST_F(IndexBuildTest, MessagesOutOfStepWithTheConferenceListStillBuild) {
  reader::Packet p =
      openAndBuild(std::string(kConferences) + message(2, "1") + message(7, "2") + message(1, "3"));
  EXPECT_EQ(p.totalMessages, 3);
  EXPECT_EQ(work("ndx.lst"), " 2 \r\n 2 \r\n 7 \r\n 4 \r\n 1 \r\n 6 \r\n");
}

TEST_F(IndexBuildTest, SilentWelcomeShowsItsScreenForFiveSeconds) {
  packet("TEST.QWK", std::string(kConferences) + message(1, "1"));
  reader::Packet p = reader::openPacket(reader, "TEST.QWK");
  double before = watched.clock.elapsed();
  reader::buildMessageIndex(reader, p);
  EXPECT_GE(watched.clock.elapsed() - before, 5.0);
  const testing_support::Shot* shot = watched.firstShowing("WELCOME, To ORLANDA");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->row(16), std::string(17, ' ') + "WELCOME, To ORLANDA SOFTWARE'S ZORAVEL, JOHN");
  EXPECT_EQ(shot->foreground(16, 18), 1);
  EXPECT_EQ(shot->row(20),
            std::string(15, ' ') + "Now, Sit back, Relax, and EXPERIENCE THE FUTURE!");
  EXPECT_EQ(shot->foreground(20, 16), 15);
  EXPECT_TRUE(watched.programs.runs.empty());
}

TEST_F(IndexBuildTest, SpeakingWelcomeLoadsTheEngineAndWaitsForTheSpeechOnly) {
  reader::Reader speaking(watched.machine(), "");
  speaking.config = reader.config;
  packet("TEST.QWK", std::string(kConferences) + message(1, "1"));
  reader::Packet p = reader::openPacket(speaking, "TEST.QWK");
  std::string spokenFor;
  bool spoke = false;
  reader::WelcomeSpeech speech{[&](const std::string& name) { spokenFor = name; },
                               [&] { spoke = true; }};
  double before = watched.clock.elapsed();
  reader::buildMessageIndex(speaking, p, speech);
  EXPECT_LT(watched.clock.elapsed() - before, 1.0);
  EXPECT_EQ(spokenFor, "JOHN");
  EXPECT_TRUE(spoke);
  ASSERT_EQ(watched.programs.runs.size(), 2u);
  EXPECT_EQ(watched.programs.runs[0].argv, std::vector<std::string>{"hushkav"});
  EXPECT_EQ(watched.programs.runs[1].argv, std::vector<std::string>{"vokaris"});
}

// conf.cnt from a head.lst written by hand: runs of conferences that conf.lst does not
// list are never counted and never close the run before them.
struct CountCase {
  const char* name;
  std::vector<int> conferences;
  std::string expected;
};

class ConferenceCountTest : public PacketTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ConferenceCountTest, CountsRunsOfListedConferences) {
  folder.write("ZORAVEL$/conf.lst", " 1 \r\nMain Board\r\n 2 \r\nSecond\r\n");
  std::string head;
  for (int c : GetParam().conferences)
    head += headRecord(" 2", " " + std::to_string(c), "1", "ALL", "BOB", "Hi");
  folder.write("ZORAVEL$/head.lst", head);
  reader::countConferences(watched.screen(), "ZORAVEL$/head.lst", "ZORAVEL$/conf.lst",
                           "ZORAVEL$/conf.cnt");
  EXPECT_EQ(work("conf.cnt"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ConferenceCountTest,
    ::testing::Values(
        CountCase{"OneRun", {1, 1, 1}, " 1    Main Board    3    "},
        CountCase{"TwoRuns", {1, 2, 2}, " 1    Main Board    1     2    Second        2    "},
        CountCase{"UnlistedAfterARun", {1, 9, 9, 2}, " 1    Main Board    1    "},
        CountCase{"UnlistedFirst", {9, 1, 1}, ""}, CountCase{"NoRecords", {}, ""}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return info.param.name; });

}  // namespace
