// Whole names and subjects from HEADERS.DAT and QWKE long-header lines, UTF-8 messages
// decoded, as the message work file shows them.
#include "reader/shared/workfiles/full_header.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "pc/text/ascii_text.h"
#include "qwk/message_file.h"
#include "reader/shared/workfiles/headers_file.h"
#include "reader/shared/workfiles/message_work_file.h"
#include "support/headless.h"
#include "support/packets.h"

namespace {

using testing_support::TempFolder;

std::vector<std::string> entries(const std::string& description) {
  testing_support::writePacketFiles(description, "p");
  std::optional<qwk::HeadersDat> headers = reader::readHeadersFile("p");
  qwk::MessageFile file("p/MESSAGES.DAT");
  std::vector<std::string> out;
  qwk::walkMessages(file, qwk::kFirstMessageBlock, [&](const qwk::Message& m) {
    out.push_back(reader::messageEntryText(file, m, "Main", false,
                                           headers ? headers->forBlock(m.headerBlock) : nullptr));
    return true;
  });
  return out;
}

// Lines compared without their trailing blanks.
bool holdsLine(const std::string& entry, const std::string& line) {
  for (const std::string& l : pc::files::splitLines(entry))
    if (pc::trimRight(l) == pc::trimRight(line)) return true;
  return false;
}

std::string namesLine(const std::string& to, const std::string& from) {
  std::string line = "        To: " + to;
  line.resize(41, ' ');
  return line + "     From: " + from;
}

TEST(FullHeader, HeadersDatGivesWholeNamesAndSubjectsOnRowsOfTheirOwn) {
  TempFolder folder;
  std::vector<std::string> e = entries(R"(message
  to: Somebody With A Very Long Name
  from: SYSOP
  subject: A subject well past the twenty-five bytes of the field
  headers <<H
Utf8 = false
To: Somebody With A Very Long Name Indeed
Subject: A subject well past the twenty-five bytes of the field, and the row too, as some are
H
  text: Hello.
message
  to: ALL
  subject: Short
  headers <<H
To: All
Subject: Short
H
  text: Plain.
)");
  ASSERT_EQ(e.size(), 2u);
  EXPECT_TRUE(holdsLine(e[0], namesLine("Somebody With A Very Long", "SYSOP"))) << e[0];
  EXPECT_TRUE(holdsLine(e[0], "            Name Indeed")) << e[0];
  EXPECT_TRUE(holdsLine(
      e[0], "   Subject: A subject well past the twenty-five bytes of the field, and the row"))
      << e[0];
  EXPECT_TRUE(holdsLine(e[0], "            too, as some are")) << e[0];
  // Fields the block holds whole stay as the block has them.
  EXPECT_TRUE(holdsLine(e[1], namesLine("ALL", "SYSOP"))) << e[1];
  EXPECT_TRUE(holdsLine(e[1], "   Subject: Short" + std::string(32, ' '))) << e[1];
}

TEST(FullHeader, AUtf8MessageIsDecodedBesideACp437OneItsTextKeptForTheScreen) {
  TempFolder folder;
  std::vector<std::string> e = entries(R"(message
  from: "Jos\xC3\xA9 Mu\xC3\xB1oz"
  subject: Espa\xC3\xB1a
  headers <<H
Utf8 = true
Sender: Jos\xC3\xA9 Mu\xC3\xB1oz
Subject: Espa\xC3\xB1a y S\xC3\xA3o Paulo
H
  text lf <<T
Hola desde Espa\xC3\xB1a \xE2\x80\x9Cya\xE2\x80\x9D.
\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF
T
message
  from: Jos\x82
  text <<T
Caf\x82 \xC9\xCD\xBB
T
)");
  ASSERT_EQ(e.size(), 2u);
  EXPECT_TRUE(holdsLine(e[0], namesLine("ALL", "Jos\x82 Mu\xA4oz"))) << e[0];
  EXPECT_TRUE(holdsLine(e[0],
                        "   Subject: Espa\xA4"
                        "a y Sao Paulo" +
                            std::string(20, ' ')))
      << e[0];
  // The text stays UTF-8 for the screen, one line each: 0xE3 is no separator here.
  EXPECT_TRUE(holdsLine(e[0],
                        "Hola desde Espa\xC3\xB1"
                        "a \xE2\x80\x9Cya\xE2\x80\x9D."))
      << e[0];
  EXPECT_TRUE(holdsLine(e[0], "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"))
      << e[0];
  EXPECT_TRUE(holdsLine(e[1], "Caf\x82 \xC9\xCD\xBB")) << e[1];
}

TEST(FullHeader, FlowedTextRunsOnAndFixedTextKeepsItsLines) {
  TempFolder folder;
  std::vector<std::string> e = entries(R"(message
  headers <<H
Format = flowed
H
  text <<T
A paragraph broken softly 
at a blank, and on.
Hard break
here.
T
message
  text <<T
Fixed text 
keeps its lines.
T
)");
  ASSERT_EQ(e.size(), 2u);
  EXPECT_TRUE(holdsLine(e[0], "A paragraph broken softly at a blank, and on.")) << e[0];
  EXPECT_TRUE(holdsLine(e[0], "Hard break")) << e[0];
  EXPECT_TRUE(holdsLine(e[1], "Fixed text")) << e[1];
  EXPECT_TRUE(holdsLine(e[1], "keeps its lines.")) << e[1];
}

TEST(FullHeader, QwkeLongHeaderLinesAreTheHeaderNotText) {
  TempFolder folder;
  std::vector<std::string> e = entries(R"(message
  to: Somebody With A Very Long
  subject: The subject goes on past
  text <<T
To: Somebody With A Very Long Name
Subject: The subject goes on past the field
To: this line is text
Hello.
T
message
  subject: Greetings
  text <<T
Subject: Greetings are not a long header line
T
message
  from: Somebody Else With A Long
  text <<T
from: Somebody Else With A Long Name
Hello.
T
)");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_TRUE(holdsLine(e[0], "            Name")) << e[0];
  EXPECT_TRUE(holdsLine(e[0], "   Subject: The subject goes on past the field")) << e[0];
  EXPECT_TRUE(holdsLine(e[0], "To: this line is text")) << e[0];
  EXPECT_FALSE(holdsLine(e[0], "Subject: The subject goes on past the field")) << e[0];
  EXPECT_TRUE(holdsLine(e[1], "Subject: Greetings are not a long header line")) << e[1];
  // The names are matched in any case.
  EXPECT_FALSE(holdsLine(e[2], "from: Somebody Else With A Long Name")) << e[2];
  EXPECT_TRUE(holdsLine(e[2], std::string(41, ' ') + "           Name")) << e[2];
}

TEST(FullHeader, TheSubjectOfAnAnswer) {
  qwk::Header h;
  h.subject = qwk::fitField("Short", qwk::kSubjectWidth);
  EXPECT_EQ(reader::answerSubject(h, {}), h.subject);
  reader::FullHeader full;
  full.subject = "A subject well past the twenty-five bytes of the field";
  EXPECT_EQ(reader::answerSubject(h, full), "A subject well past the twenty-five b");
}

// A live board's packet: every long subject shows whole.
TEST(FullHeader, LongSubjectsOfARealBoard) {
  TempFolder folder;
  std::string packet = testing_support::corpusPath("sharpqwkreader-tbytecreator/HISPAMSX.qwk");
  std::filesystem::create_directory("p");
  pc::archive::extract(packet, "p", [](std::string_view) {});
  std::optional<qwk::HeadersDat> headers = reader::readHeadersFile("p");
  ASSERT_TRUE(headers);
  qwk::MessageFile file(pc::files::resolve("p/MESSAGES.DAT"));
  long long longOnes = 0, shownWhole = 0;
  qwk::walkMessages(file, qwk::kFirstMessageBlock, [&](const qwk::Message& m) {
    const qwk::HeaderFields* f = headers->forBlock(m.headerBlock);
    if (!f || !f->subject || f->subject->size() <= 25) return true;
    ++longOnes;
    std::string entry = reader::messageEntryText(file, m, "", false, f);
    std::string words;  // the subject rows joined again
    int rows = 0;
    bool inSubject = false;
    for (const std::string& l : pc::files::splitLines(entry)) {
      if (l.starts_with("   Subject: ")) {
        inSubject = true;
        words = pc::trimBlanks(l.substr(12));
        rows = 1;
      } else if (inSubject && l.starts_with("            ")) {
        ++rows;
        words += " " + pc::trimBlanks(l.substr(12));
      } else {
        inSubject = false;
      }
    }
    auto squeezed = [](std::string t) {  // rows break at blanks: compare without them
      std::erase(t, ' ');
      return t;
    };
    if (squeezed(words) == squeezed(*f->subject)) ++shownWhole;
    // Conference 4012's message 467 stores its quoted text after the subject.
    if (m.headerBlock == 10874) {
      EXPECT_EQ(words, "Re: Alternatives to Quicken 2013");
      EXPECT_EQ(rows, 1);
    }
    return true;
  });
  EXPECT_EQ(longOnes, 434);
  EXPECT_EQ(shownWhole, longOnes);
}

}  // namespace
