#include "reader/shared/workfiles/message_work_file.h"

#include <gtest/gtest.h>

#include "pc/files/line_reader.h"
#include "pc/text/cp437.h"
#include "qwk/text.h"
#include "support/headless.h"
#include "support/packets.h"

namespace {

using reader::boardBlockText;
using reader::messageEntryText;
using testing_support::TempFolder;

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

std::vector<std::string> linesOf(const std::string& text) {
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  return pc::files::splitLines(text);
}

TEST(MessageWorkFile, BoardBlock) {
  struct Case {
    const char* what;
    const char* settings;
    const char* phoneLine;
    const char* conferencesLine;
  };
  const Case cases[] = {
      {"as the board wrote it", "conference-count: 7\n", "  BBS Phone Number: 555-0100",
       "  # Of Conferences: 7"},
      {"a blank phone and no conference count", "phone: \"   \"\nconference-count: \" 0 \"\n",
       "  BBS Phone Number: UNAVAILABLE", "  # Of Conferences: UNAVALIABLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    testing_support::writePacketFiles(c.settings, "p");
    std::vector<std::string> lines = linesOf(boardBlockText(qwk::readBoardInfo("p/CONTROL.DAT")));
    std::vector<std::string> expected = {std::string(80, '\xDB'),
                                         "          BBS Name: ZORAVEL Test Board",
                                         c.phoneLine,
                                         "Door ID & QWK Name: 0,ZORAVEL",
                                         "   QWK Date & Time: 01-22-1994,10:04:00",
                                         "         User Name: JOHN SMITH",
                                         c.conferencesLine};
    EXPECT_EQ(lines, expected);
  }
}

TEST(MessageWorkFile, MessagesBetweenPhiLines) {
  TempFolder folder;
  testing_support::writePacketFiles(R"(conference 1 Programming
message
  status: +
  conference: 1
  number: 17
  to: JOHN SMITH
  from: JANE DOE
  subject: Hello
  reference: 0
  text <<END
Hello John,

the meeting is on Friday.
END
message
  status: !
  reference: 12
  body: one line without its separator
)",
                                    "p");
  qwk::MessageFile file("p/MESSAGES.DAT");
  qwk::MessageWalk walk(file);
  qwk::Message first = *walk.next();
  qwk::Message second = *walk.next();
  const std::string phi(20, '\xE8');

  EXPECT_EQ(
      linesOf(messageEntryText(file, first, "Programming", true)),
      (std::vector<std::string>{
          phi,
          "FIRST MESSAGE  2 ",
          " Message #: 17     " + blanks(17) + "Message Status: PVT Unread",
          "      Date: 01-21-94" + blanks(21) + "     Time: 22:13",
          "        To: JOHN SMITH" + blanks(15) + blanks(4) + "     From: JANE DOE" + blanks(17),
          "Conference: 1 Programming" + blanks(16) + "Reference: NONE",
          "   Subject: Hello" + blanks(32),
          std::string(80, '\xEC'),
          "Hello John,",
          "",
          "the meeting is on Friday.",
          phi,
      }));
  // Later messages have no Φ line before them; a text whose last block does not end with
  // a line separator keeps all of its text.
  std::vector<std::string> later = linesOf(messageEntryText(file, second, "", false));
  EXPECT_EQ(later[0], "NEW MESSAGE    4 ");
  EXPECT_EQ(later[1].substr(36), "Message Status: Grp Prot'd Unread");
  EXPECT_EQ(later[4], "Conference: 0 " + blanks(27) + "Reference: 12      ");
  EXPECT_EQ(later[7], "one line without its separator");
  EXPECT_EQ(later.back(), phi);
}

}  // namespace
