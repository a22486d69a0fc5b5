// What the talk file holds for the lines of a message, and when the speaking tool runs.
#include "reader/zoravel/speech/talk_file_speech.h"

#include <gtest/gtest.h>

#include "pc/files/files.h"
#include "pc/text/cp437.h"
#include "reader/shared/state/reader.h"
#include "support/headless.h"

namespace {

const std::string kSeparator = pc::repeat(80, 236);
const std::string kBoardTop = pc::repeat(80, 219);

struct TalkCase {
  const char* what;
  reader::HeaderMode headerMode;
  bool silent;
  bool insideBoardBlock;
  std::vector<std::string> lines;
  std::string talk;  // the talk file once closed
};

const TalkCase kTalkCases[] = {
    {"spoken headers: each header line its own talk line, and each body line",
     reader::HeaderMode::kSpoken,
     false,
     false,
     {"FIRST MESSAGE  ", "   Subject: Greetings", kSeparator, "Hello, World!", "See you soon"},
     "first message\r\nsubject: greetings\r\nhello, world !\r\nsee you soon\r\n"},
    {"silent headers: only the line that starts the message, then the body",
     reader::HeaderMode::kSilent,
     false,
     false,
     {"NEW MESSAGE    ", "   Subject: Greetings", "        To: PAT", kSeparator, "Body here"},
     "new message\r\nbody here\r\n"},
    {"silent headers and an empty body say only the start",
     reader::HeaderMode::kSilent,
     false,
     false,
     {"NEW MESSAGE    ", "   Subject: Greetings", kSeparator},
     "new message\r\n"},
    {"an empty line is a talk line of its own",
     reader::HeaderMode::kSpoken,
     false,
     false,
     {kSeparator, "one", "", "two"},
     "one\r\n\r\ntwo\r\n"},
    {"colour codes in the first five characters and the board's top line are not said",
     reader::HeaderMode::kSpoken,
     false,
     true,
     {kBoardTop, "@X0EColours", "ab@cd text", "abcde@ text"},
     "abcde text\r\n"},
    {"board lines are said with silent headers too",
     reader::HeaderMode::kSilent,
     false,
     true,
     {"          BBS Name: Harbor Lights"},
     "b b s  name: harbor lights\r\n"},
    {"a quote is announced once per block; an empty line starts a new block",
     reader::HeaderMode::kSpoken,
     false,
     false,
     {kSeparator, "> one", "> two", "", "> three"},
     "quote one\r\ntwo\r\n\r\nquote three\r\n"},
    {"text lines that look like header lines are text",
     reader::HeaderMode::kSilent,
     false,
     false,
     {"NEW MESSAGE    ", "   Subject: Greetings", kSeparator, "NEW MESSAGE    4",
      "   Subject: inside"},
     "new message\r\nnew message 4\r\nsubject: inside\r\n"},
    {"silent mode: no message text, only the marks of empty lines",
     reader::HeaderMode::kSpoken,
     true,
     false,
     {"FIRST MESSAGE  ", "   Subject: Greetings", kSeparator, "Hello", "", "again"},
     "\r\n"},
};

// What each line is, as the message screen knows it from where the pass wrote it: the
// start, the header, the line of ∞, then text.
std::vector<reader::WorkLine> kindsOf(const std::vector<std::string>& lines, bool boardBlock) {
  using reader::WorkLine;
  std::vector<WorkLine> kinds;
  bool inText = false;
  for (const std::string& line : lines) {
    if (boardBlock)
      kinds.push_back(WorkLine::kBoard);
    else if (inText)
      kinds.push_back(WorkLine::kText);
    else if (line == kSeparator)
      kinds.push_back(WorkLine::kHeaderEnd), inText = true;
    else if (kinds.empty() && line.find("MESSAGE") != std::string::npos)
      kinds.push_back(WorkLine::kMessageStart);
    else
      kinds.push_back(WorkLine::kHeader);
  }
  return kinds;
}

void PrintTo(const TalkCase& c, std::ostream* os) {
  *os << c.what;
}

class TalkFile : public ::testing::TestWithParam<TalkCase> {};

TEST_P(TalkFile, HoldsWhatIsSaid) {
  const TalkCase& c = GetParam();
  testing_support::TempFolder folder;
  testing_support::HeadlessMachine hm;
  pc::files::makeDirectory("ZORAVEL$");
  reader::Reader r(hm.machine(), c.silent ? "/S" : "");
  r.state.message.headerMode = c.headerMode;
  reader::TalkFileSpeech speech(r.speechOutput);
  speech.beginScreen(r);
  std::vector<reader::WorkLine> kinds = kindsOf(c.lines, c.insideBoardBlock);
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    r.state.message.workLine = kinds[i];
    speech.messageLine(r, c.lines[i]);
  }
  speech.closeTalkFile(r);
  EXPECT_EQ(folder.read("ZORAVEL$/TALK.TXT"), c.talk);
}

INSTANTIATE_TEST_SUITE_P(Lines, TalkFile, ::testing::ValuesIn(kTalkCases));

// The path keeps where it is from one message to the next: after the board block and
// after a message's text, the next message's header is silent again, and a quote still
// open at a message's end is announced anew in the next one.
TEST(TalkFile, EachMessageStartsItsHeaderAgain) {
  using reader::WorkLine;
  const std::pair<WorkLine, std::string> lines[] = {
      {WorkLine::kBoard, "          BBS Name: Harbor Lights"},
      {WorkLine::kMessageStart, "FIRST MESSAGE  "},
      {WorkLine::kHeader, "   Subject: One"},
      {WorkLine::kHeaderEnd, kSeparator},
      {WorkLine::kText, "> quoted"},
      {WorkLine::kMessageStart, "NEW MESSAGE    "},
      {WorkLine::kHeader, "   Subject: Two"},
      {WorkLine::kHeaderEnd, kSeparator},
      {WorkLine::kText, "> again"},
  };
  testing_support::TempFolder folder;
  testing_support::HeadlessMachine hm;
  pc::files::makeDirectory("ZORAVEL$");
  reader::Reader r(hm.machine(), "");
  r.state.message.headerMode = reader::HeaderMode::kSilent;
  reader::TalkFileSpeech speech(r.speechOutput);
  speech.beginScreen(r);
  for (const auto& [kind, line] : lines) {
    r.state.message.workLine = kind;
    speech.messageLine(r, line);
  }
  speech.closeTalkFile(r);
  EXPECT_EQ(folder.read("ZORAVEL$/TALK.TXT"),
            "b b s  name: harbor lights\r\nfirst message\r\nquote quoted\r\nnew message\r\n"
            "quote again\r\n");
}

}  // namespace
