// The packet builder: what a description says is what the formats read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "mkqwk_lib/description.h"
#include "mkqwk_lib/generator.h"
#include "mkqwk_lib/packet.h"
#include "pc/archive/archive.h"
#include "qwk/control.h"
#include "qwk/message_file.h"
#include "qwk/text.h"
#include "support/headless.h"
#include "support/packets.h"

namespace {

using testing_support::TempFolder;
using Lines = std::vector<std::string>;

const char* const kDescription = R"(# A small board
board: Demo Board BBS
phone: 555-0100
door: ZORAVEL,DEMO
date: 01-22-1994,10:04:00
user: "JOHN SMITH "
conference 0 Main Board
conference 1   Programming and C  
welcome: WELCOME
news: NEWS
file WELCOME <<END
Welcome to the board.
END
file BLT-0.1 lf <<END
Bulletin one
END

message
  status: +
  conference: 1
  number: 17
  date: 01-21-94
  time: 22:13
  to: JOHN SMITH
  from: JANE DOE
  subject: Hello there
  reference: 0
  text <<END
First line.

A line with the \xFE glyph and a backslash \\ in it.
END
message
  conference: -1
  to: ALL
  subject: A subject that is longer than twenty-five bytes
  text: Only line
)";

struct ReadBack {
  qwk::ConferenceList conferences;
  std::vector<qwk::Header> headers;
  std::vector<Lines> lines;
};

ReadBack readBack(const std::string& folder) {
  ReadBack r;
  r.conferences = qwk::readConferences(folder + "/CONTROL.DAT");
  qwk::MessageFile file(folder + "/MESSAGES.DAT");
  qwk::walkMessages(file, 2, [&](const qwk::Message& m) {
    r.headers.push_back(m.header);
    r.lines.push_back(
        qwk::messageLines(file.textBlocks(m.headerBlock, m.header.blockCountValue())));
    return true;
  });
  return r;
}

bool unzipAccepts(const std::string& archive) {
  return std::system(("unzip -tqq '" + archive + "' >/dev/null 2>&1").c_str()) == 0;
}

TEST(PacketBuilder, DescriptionReadsBackThroughThePacket) {
  TempFolder temp;
  std::string packet = testing_support::buildPacket(kDescription, temp.file("DEMO.QWK"));
  ASSERT_TRUE(unzipAccepts(packet));
  pc::archive::extract(packet, temp.file("in"), [](std::string_view) {});
  EXPECT_EQ(temp.names("in"), (Lines{"BLT-0.1", "CONTROL.DAT", "MESSAGES.DAT", "WELCOME"}));
  EXPECT_EQ(temp.read("in/WELCOME"), "Welcome to the board.\r\n");
  EXPECT_EQ(temp.read("in/BLT-0.1"), "Bulletin one\n");

  ReadBack r = readBack(temp.file("in"));
  EXPECT_EQ(r.conferences.userName, "JOHN SMITH ");
  EXPECT_EQ(r.conferences.packetDate, "01-22-94");
  ASSERT_EQ(r.conferences.conferences.size(), 2u);
  EXPECT_EQ(r.conferences.conferences[1].number, 1);
  EXPECT_EQ(r.conferences.conferences[1].name, "Programming and C");
  EXPECT_EQ(r.conferences.welcomeName, "WELCOME");
  EXPECT_EQ(r.conferences.newsName, "NEWS");

  qwk::BoardInfo info = qwk::readBoardInfo(temp.file("in/CONTROL.DAT"));
  EXPECT_EQ(info.boardName(), "Demo Board BBS");
  EXPECT_EQ(info.doorId(), "ZORAVEL,DEMO");
  EXPECT_EQ(info.lines[9], "2");  // the message count
  EXPECT_EQ(info.conferenceCount(), "1");

  ASSERT_EQ(r.headers.size(), 2u);
  const qwk::Header& first = r.headers[0];
  EXPECT_EQ(first.status, '+');
  EXPECT_EQ(first.number, "17     ");
  EXPECT_EQ(first.conference, 1);
  EXPECT_EQ(first.to, qwk::fitField("JOHN SMITH", 25));
  EXPECT_EQ(first.from, qwk::fitField("JANE DOE", 25));
  EXPECT_EQ(first.subject, qwk::fitField("Hello there", 37));
  EXPECT_EQ(first.reference, "0       ");
  EXPECT_EQ(first.blocks, "2     ");
  EXPECT_EQ(first.active, '\xE1');
  EXPECT_EQ(r.lines[0],
            (Lines{"First line.", "", "A line with the \xFE glyph and a backslash \\ in it."}));

  const qwk::Header& second = r.headers[1];
  EXPECT_EQ(second.numberValue(), 18);  // one on from the message before
  EXPECT_EQ(second.conference, -1);
  EXPECT_EQ(second.subject, "A subject that is longer than twenty-");
  EXPECT_EQ(r.lines[1], Lines{"Only line"});
}

TEST(PacketBuilder, LongTextSpansBlocksWithTheRightCount) {
  TempFolder temp;
  std::string line(300, 'x');
  testing_support::writePacketFiles("message\n  text <<E\n" + line + "\nsecond\nE\n",
                                    temp.file("p"));
  ReadBack r = readBack(temp.file("p"));
  ASSERT_EQ(r.headers.size(), 1u);
  EXPECT_EQ(r.headers[0].blockCountValue(), 4);  // 308 bytes of text in three blocks
  EXPECT_EQ(r.lines[0], (Lines{line, "second"}));
}

TEST(PacketBuilder, HostileMessageFiles) {
  struct Case {
    const char* what;
    std::string description;
    std::vector<long long> numbers;
    bool reachedEnd;
  } cases[] = {
      {"block count field overridden",
       "message\n blocks: abc\n text: a\nmessage\n text: b\n",
       {1},  // one block on lands on the text block, which ends the walk
       false},
      {"a raw header block between messages",
       "message\n text: a\nraw-block: \" 5      \"\nmessage\n text: b\n",
       {1, 5, 2},  // the raw block's blank count moves on by one block
       true},
      {"a zero message number",
       "message\n text: a\nmessage\n number: 0\n text: b\nmessage\n text: c\n",
       {1},
       false},
      {"cut inside the last message's text",
       "message\n text: a\nmessage\n text <<E\n" + std::string(200, 'y') + "\nE\ntruncate: 700\n",
       {1, 2},
       true},
      {"cut inside the last header",
       "message\n text: a\nmessage\n text: b\ntruncate: 420\n",
       {1},
       true},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    testing_support::writePacketFiles(c.description, temp.file("p"));
    qwk::MessageFile file(temp.file("p/MESSAGES.DAT"));
    std::vector<long long> numbers;
    qwk::WalkResult result = qwk::walkMessages(file, 2, [&](const qwk::Message& m) {
      numbers.push_back(m.header.numberValue());
      return true;
    });
    EXPECT_EQ(numbers, c.numbers) << c.what;
    EXPECT_EQ(result.reachedEnd, c.reachedEnd) << c.what;
  }
}

TEST(PacketBuilder, ControlFileOverridesAndOmissions) {
  TempFolder temp;
  testing_support::writePacketFiles(
      "control <<E\nonly\nthree\nlines\nE\nomit: MESSAGES.DAT\nfile HEAD.LST raw: \\x00\\xFF\n",
      temp.file("p"));
  EXPECT_EQ(temp.names("p"), (Lines{"CONTROL.DAT", "HEAD.LST"}));
  EXPECT_EQ(temp.read("p/CONTROL.DAT"), "only\r\nthree\r\nlines\r\n");
  EXPECT_EQ(temp.read("p/HEAD.LST"), std::string("\0\xFF", 2));
}

TEST(PacketBuilder, DescriptionErrorsNameTheLine) {
  struct Case {
    std::string description;
    int line;
  } cases[] = {
      {"board: x\nbogus: y\n", 2},
      {"message\n  colour: red\n", 2},
      {"message\n  conference: 70000\n", 2},
      {"message\n  status: ab\n", 2},
      {"\n\nmessage\n  text <<END\nnever closed\n", 4},
      {"message\nconference 1 Late\n", 2},
      {"what is this\n", 1},
  };
  for (const Case& c : cases) {
    try {
      mkqwk::parseDescription(c.description);
      ADD_FAILURE() << "no error for " << c.description;
    } catch (const mkqwk::DescriptionError& e) {
      EXPECT_EQ(e.line(), c.line) << c.description << ": " << e.what();
    }
  }
}

TEST(PacketBuilder, Values) {
  EXPECT_EQ(mkqwk::decodeValue("  plain  "), "plain");
  EXPECT_EQ(mkqwk::decodeValue(" \"  kept \" "), "  kept ");
  EXPECT_EQ(mkqwk::decodeValue("\\xe3\\x00\\\\x41\\q"), std::string("\xE3\0\\x41\\q", 8));
}

TEST(PacketBuilder, GeneratedPacketsAreTheSameForTheSameSeed) {
  mkqwk::GenerateOptions options{300, 4, 3, 77};
  std::ostringstream first, again, other;
  mkqwk::writeGeneratedMessages(options, first);
  mkqwk::writeGeneratedMessages(options, again);
  options.seed = 78;
  mkqwk::writeGeneratedMessages(options, other);
  EXPECT_EQ(first.str(), again.str());
  EXPECT_NE(first.str(), other.str());

  TempFolder temp;
  temp.write("MESSAGES.DAT", first.str());
  temp.write("CONTROL.DAT", mkqwk::generatedControlFile(options));
  ReadBack r = readBack(temp.path().string());
  ASSERT_EQ(r.headers.size(), 300u);
  EXPECT_EQ(r.conferences.conferences.size(), 4u);
  EXPECT_EQ(r.headers.front().conference, 0);
  EXPECT_EQ(r.headers.back().conference, 3);
  for (const Lines& lines : r.lines) EXPECT_EQ(lines.size(), 3u);
}

TEST(PacketBuilder, ProgramBuildsAndGenerates) {
  TempFolder temp;
  temp.write("demo.txt", kDescription);
  std::string mkqwk = testing_support::mkqwkProgram();
  ASSERT_EQ(std::system((mkqwk + " -o DEMO.QWK demo.txt").c_str()), 0);
  EXPECT_TRUE(unzipAccepts(temp.file("DEMO.QWK")));
  ASSERT_EQ(std::system((mkqwk + " --generate 50 --conferences 3 --lines 2 -o GEN.QWK").c_str()),
            0);
  EXPECT_TRUE(unzipAccepts(temp.file("GEN.QWK")));
  EXPECT_NE(std::system((mkqwk + " -o BAD.QWK missing.txt 2>/dev/null").c_str()), 0);
  EXPECT_EQ(std::system((mkqwk + " --help >/dev/null").c_str()), 0);
}

}  // namespace
