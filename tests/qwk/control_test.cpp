#include "qwk/control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/files/file_error.h"
#include "support/headless.h"

namespace {

using testing_support::TempFolder;

std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

// Lines 1 to 11 of a board's control file; the conference part follows.
std::vector<std::string> head(const std::string& date = "01-22-1994,10:04:00",
                              const std::string& user = "JOHN SMITH") {
  return {"Demo Board BBS",
          "Springfield",
          "555-0100",
          "Sysop Name",
          "ZORAVEL,DEMO",
          date,
          user,
          "",
          "0",
          "0",
          "1"};
}

std::string controlFile(std::vector<std::string> tail,
                        const std::string& date = "01-22-1994,10:04:00",
                        const std::string& user = "JOHN SMITH") {
  std::vector<std::string> lines = head(date, user);
  lines.insert(lines.end(), tail.begin(), tail.end());
  return crlf(lines);
}

qwk::ConferenceList conferencesOf(const std::string& content) {
  TempFolder temp;
  temp.write("CONTROL.DAT", content);
  return qwk::readConferences(temp.file("CONTROL.DAT"));
}

std::vector<std::pair<long long, std::string>> pairs(const qwk::ConferenceList& list) {
  std::vector<std::pair<long long, std::string>> out;
  for (const auto& c : list.conferences) out.emplace_back(c.number, c.name);
  return out;
}

using Pairs = std::vector<std::pair<long long, std::string>>;

TEST(ConferencePass, ListEndsAtTheWelcomeName) {
  struct Case {
    const char* what;
    std::vector<std::string> tail;
    Pairs conferences;
    std::string welcome, news;
  } cases[] = {
      {"normal list",
       {"0", "Main Board", "1", "  Programming  ", "WELCOME", "NEWS", "GOODBYE"},
       {{0, "Main Board"}, {1, "Programming"}},
       "WELCOME",
       "NEWS"},
      {"single conference 0 then welcome",
       {"0", "Main Board", "WELCOME", "NEWS"},
       {{0, "Main Board"}},
       "WELCOME",
       "NEWS"},
      {"comma in a name: its second half ends the list",
       {"0", "Main Board", "1", "Games, Fun", "WELCOME", "NEWS"},
       {{0, "Main Board"}, {1, "Games"}},
       "Fun",
       "WELCOME"},
      {"runs to the end of the file",
       {"1", "General", "2", "Tech"},
       {{1, "General"}, {2, "Tech"}},
       "2",
       "Tech"},
      {"numbers read by their numeric value",
       {" 7 ", "Seven", "12abc", "Twelve", "-3", "Negative", "0x", "Ends"},
       {{7, "Seven"}, {12, "Twelve"}, {-3, "Negative"}},
       "0x",
       "Ends"},
      {"a first pair numbered 0 is a conference, a later one ends the list",
       {"Main Board", "Extra", "0", "Second zero"},
       {{0, "Extra"}},
       "0",
       "Second zero"},
      {"a quoted name keeps its comma",
       {"0", "\"Games, Fun\"", "HELLO", "NEWS"},
       {{0, "Games, Fun"}},
       "HELLO",
       "NEWS"},
      {"nothing after line 11", {}, {}, "", ""},
      {"a file ending after a number item", {"0", "Main", "4"}, {{0, "Main"}, {4, ""}}, "4", ""},
  };
  for (const Case& c : cases) {
    qwk::ConferenceList list = conferencesOf(controlFile(c.tail));
    EXPECT_EQ(pairs(list), c.conferences) << c.what;
    EXPECT_EQ(list.welcomeName, c.welcome) << c.what;
    EXPECT_EQ(list.newsName, c.news) << c.what;
  }
}

TEST(ConferencePass, UserNameIsLineSevenExactly) {
  qwk::ConferenceList list = conferencesOf(controlFile({"0", "Main"}, "01-22-94", "  john smith "));
  EXPECT_EQ(list.userName, "  john smith ");
  EXPECT_EQ(qwk::firstName(list.userName), "john");
  EXPECT_EQ(qwk::firstName("CHER"), "CHER");
}

TEST(ConferencePass, PacketDate) {
  struct Case {
    std::string line6, date;
  } cases[] = {
      {"01-22-1994,10:04:00", "01-22-94"},   {"01-30-2026,03:21:37", "01-30-26"},
      {"04-08-24,10:43:07", "04-08-24"},     {"07-01-2026,02:44", "07-01-26"},
      {"  09-04-1994,19:25:58", "09-04-19"},  // characters 9 and 10 of the line itself
      {"12-31-1999,23:59", "12-31-99"},      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(qwk::packetDate(c.line6), c.date) << c.line6;
  EXPECT_EQ(conferencesOf(controlFile({"0", "Main"})).packetDate, "01-22-94");
}

TEST(ConferencePass, LoneLineFeedsAndMissingFinalLineEnd) {
  qwk::ConferenceList list = conferencesOf(
      "B\nC\nP\nS\nD\n01-22-1994\nUSER\n\n0\n0\n1\n0\nMain\n1\nSecond\nWELCOME\nNEWS");
  EXPECT_EQ(pairs(list), (Pairs{{0, "Main"}, {1, "Second"}}));
  EXPECT_EQ(list.newsName, "NEWS");
  EXPECT_EQ(list.userName, "USER");
}

TEST(ControlFile, TooShortOrMissingIsAFileError) {
  TempFolder temp;
  temp.write("CONTROL.DAT", crlf({"Board", "City", "Phone"}));
  for (auto read : {+[](const std::string& p) { qwk::readConferences(p); },
                    +[](const std::string& p) { qwk::readBoardInfo(p); }}) {
    try {
      read(temp.file("CONTROL.DAT"));
      ADD_FAILURE() << "no error";
    } catch (const pc::FileError& e) {
      EXPECT_EQ(e.name(), pc::kInputPastEnd);
    }
    try {
      read(temp.file("NOPE.DAT"));
      ADD_FAILURE() << "no error";
    } catch (const pc::FileError& e) {
      EXPECT_EQ(e.name(), pc::kFileNotFound);
    }
  }
}

TEST(BoardInfoPass, ReadsThirteenWholeLines) {
  TempFolder temp;
  temp.write("CONTROL.DAT", controlFile({"0", "Main, Board", "WELCOME"}));
  qwk::BoardInfo info = qwk::readBoardInfo(temp.file("CONTROL.DAT"));
  EXPECT_EQ(info.boardName(), "Demo Board BBS");
  EXPECT_EQ(info.phone(), "555-0100");
  EXPECT_EQ(info.doorId(), "ZORAVEL,DEMO");
  EXPECT_EQ(info.dateTime(), "01-22-1994,10:04:00");
  EXPECT_EQ(info.userName(), "JOHN SMITH");
  EXPECT_EQ(info.conferenceCount(), "1");
  EXPECT_EQ(info.lines[11], "0");
  EXPECT_EQ(info.lines[12], "Main, Board");

  // A file of only the eleven lines the board block shows is still read.
  temp.write("SHORT.DAT", crlf(head()));
  qwk::BoardInfo shortInfo = qwk::readBoardInfo(temp.file("SHORT.DAT"));
  EXPECT_EQ(shortInfo.conferenceCount(), "1");
  EXPECT_EQ(shortInfo.lines[12], "");
}

}  // namespace
