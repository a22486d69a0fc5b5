// The reply writer: messages appended to the reply message file block for block, split
// into linked parts every 128 lines, carbon copies as further runs; and the text taken
// back out of the blocks, quoted or plain.
#include "reader/replymod/reply_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/files/files.h"
#include "qwk/header.h"
#include "qwk/message_file.h"
#include "reader/replymod/extract_text.h"
#include "support/headless.h"

namespace {

using testing_support::TempFolder;

const std::string kE3 = "\xE3";
const std::string kTag = " \xFE ZORAVEL 4.0 \xFE ";
const char* kReplies = "DEMO.msg";
const char* kWork = "zoravel.rep";

std::string pad(std::string text, std::size_t width, char with = ' ') {
  text.resize(width, with);
  return text;
}

std::string lines(int count, const std::string& stem = "line ") {
  std::string out;
  for (int i = 1; i <= count; ++i) out += stem + std::to_string(i) + "\r\n";
  return out;
}

// A header block as a board reads it, field by field.
struct Expected {
  char status = ' ';
  std::string conference = "5";
  std::string to = "JOHN SMITH";
  std::string from = "MARY JONES";
  std::string subject = "Hello";
  std::string reference;
  int blocks = 2;
  unsigned char confLow = 5, confHigh = 0;
  int counter = 0;
};

std::string headerBlock(const Expected& e) {
  std::string b(1, e.status);
  b += pad(e.conference, 7);
  b += "03-05-26";
  b += "14:07";
  b += pad(e.to, 25) + pad(e.from, 25) + pad(e.subject, 37);
  b += pad(e.reference, 8);
  b += pad(std::to_string(e.blocks), 6);
  b += "\xE1";
  b += static_cast<char>(e.confLow);
  b += static_cast<char>(e.confHigh);
  b += static_cast<char>(e.counter & 0xFF);
  b += static_cast<char>(e.counter >> 8);
  b += ' ';
  return b;
}

std::string tagLine(const std::string& tagline) {
  return "---" + kE3 + kTag + tagline + kE3;
}

// The bytes a text stream takes as blocks: cut every 128, the last one padded.
std::string asBlocks(const std::string& stream) {
  std::size_t whole = (stream.size() + 127) / 128 * 128;
  return pad(stream, whole);
}

class ReplyWriterTest : public ::testing::Test {
 protected:
  ReplyWriterTest() {
    clock.setDate({2026, 3, 5});
    clock.set(14 * 3600 + 7 * 60 + 30);
    folder.write(kReplies, pad("DEMO", 128));
    message.fields = {' ', "5", "john smith", "mary jones", "Hello", ""};
    message.tagline = "TAG";
  }

  long long write(const std::string& workText) {
    folder.write(kWork, workText);
    return reader::writeReply(kReplies, kWork, message, counter, clock);
  }
  std::string file() const { return folder.read(kReplies); }
  std::string block(long long n) const { return file().substr((n - 1) * 128, 128); }
  // The headers of the messages from block 2 on.
  std::vector<qwk::Header> headers() const {
    std::vector<qwk::Header> out;
    std::string f = file();
    for (std::size_t at = 128; at + 128 <= f.size();) {
      out.push_back(qwk::decodeHeader(f.substr(at, 128)));
      long long n = out.back().blockCountValue();
      if (n < 1) break;
      at += static_cast<std::size_t>(n) * 128;
    }
    return out;
  }

  TempFolder folder;
  pc::VirtualClock clock;
  reader::ReplyMessage message;
  reader::ReplyCounter counter;
};

TEST_F(ReplyWriterTest, OneMessageBlockForBlock) {
  EXPECT_EQ(write("Hi there\r\nsecond line\r\n"), 4);
  Expected e;
  std::string expected = pad("DEMO", 128) + headerBlock(e) +
                         asBlocks("Hi there" + kE3 + "second line" + kE3 + tagLine("TAG"));
  EXPECT_EQ(file(), expected);
  EXPECT_EQ(counter.next, 1);
}

TEST_F(ReplyWriterTest, HeaderFieldsFromTheValues) {
  struct Case {
    const char* what;
    qwk::ReplyFields fields;
    Expected expected;
  } cases[] = {
      {"private", {'*', "5", "A", "B", "S", ""}, {'*', "5", "A", "B", "S", ""}},
      {"conference 32 with blanks before it",
       {' ', "  32", "A", "B", "S", ""},
       {' ', "32", "A", "B", "S", "", 2, 0x20, 0x00}},
      {"a conference typed with letters after it",
       {' ', "5X", "A", "B", "S", ""},
       {' ', "5X", "A", "B", "S", "", 2, 5, 0}},
      {"conference above 255",
       {' ', "1000", "A", "B", "S", ""},
       {' ', "1000", "A", "B", "S", "", 2, 0xE8, 0x03}},
      {"reference padded with a blank",
       {' ', "5", "A", "B", "S", "1234   "},
       {' ', "5", "A", "B", "S", "1234    "}},
      {"names too long for their fields cut, upper-cased",
       {' ', "5", std::string(30, 'x'), "b", std::string(40, 's'), ""},
       {' ', "5", std::string(25, 'X'), "B", std::string(37, 's'), ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.write(kReplies, pad("DEMO", 128));
    counter = {};
    message.fields = c.fields;
    write("x\r\n");
    EXPECT_EQ(block(2), headerBlock(c.expected));
  }
}

TEST_F(ReplyWriterTest, PartsEvery128Lines) {
  struct Case {
    int lines;
    std::vector<std::string> subjects;
  } cases[] = {
      {127, {"Hello"}},
      {128, {"Hello # 1 of 2", "Hello # 2 of 2"}},
      {256, {"Hello # 1 of 3", "Hello # 2 of 3", "Hello # 3 of 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    folder.write(kReplies, pad("DEMO", 128));
    counter = {};
    write(lines(c.lines));
    std::vector<qwk::Header> h = headers();
    ASSERT_EQ(h.size(), c.subjects.size());
    for (std::size_t i = 0; i < h.size(); ++i) {
      EXPECT_EQ(h[i].subject, pad(c.subjects[i], 37));
      EXPECT_EQ(h[i].logicalNumber, i);
      // Only the last part has its names upper-cased.
      EXPECT_EQ(h[i].to, pad(i + 1 == h.size() ? "JOHN SMITH" : "john smith", 25));
    }
  }
}

TEST_F(ReplyWriterTest, TheLinksBetweenTwoParts) {
  write(lines(128));
  std::string part1;
  for (int i = 1; i <= 128; ++i) part1 += "line " + std::to_string(i) + kE3;
  part1 += "Continued Next Message \xAF\xAF\xAF" + kE3 + tagLine("TAG");
  std::string part2 = " \xAE\xAE\xAE Continued from previous message" + kE3 + kE3 + tagLine("TAG");
  std::string expected = pad("DEMO", 128);
  int blocks1 = static_cast<int>(asBlocks(part1).size() / 128) + 1;
  expected += headerBlock({' ', "5", "john smith", "mary jones", "Hello # 1 of 2", "", blocks1});
  expected += asBlocks(part1);
  Expected second{' ', "5", "JOHN SMITH", "MARY JONES", "Hello # 2 of 2", "", 2};
  second.counter = 1;
  expected += headerBlock(second) + asBlocks(part2);
  EXPECT_EQ(file(), expected);
}

TEST_F(ReplyWriterTest, ALongSubjectMakesRoomForTheSuffix) {
  message.fields.subject = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!";  // 37
  write(lines(128));
  EXPECT_EQ(headers()[0].subject, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01 # 1 of 2");
  message.fields.subject = pad("Re: padded", 37);
  folder.write(kReplies, pad("DEMO", 128));
  write(lines(128));
  EXPECT_EQ(headers()[1].subject, pad("Re: padded # 2 of 2", 37));
}

TEST_F(ReplyWriterTest, TextStreams) {
  std::string longLine(300, 'w');
  std::string tagline70(70, 't');
  struct Case {
    const char* what;
    std::string work;
    std::string tagline;
    std::string stream;
  } cases[] = {
      {"a 300-character line across three blocks", longLine + "\r\n", "TAG",
       longLine + kE3 + tagLine("TAG")},
      {"the tagline cut to 63", "a\r\n", tagline70, "a" + kE3 + tagLine(std::string(63, 't'))},
      {"an empty work file: only the tag line", "", "TAG", tagLine("TAG")},
      {"an editor's LF lines, a last line without its end, 0x1A ending the file",
       "one\ntwo\r\nthree\x1Aignored", "TAG",
       "one" + kE3 + "two" + kE3 + "three" + kE3 + tagLine("TAG")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.write(kReplies, pad("DEMO", 128));
    message.tagline = c.tagline;
    write(c.work);
    std::string text = file().substr(256);
    EXPECT_EQ(text, asBlocks(c.stream));
    EXPECT_EQ(headers()[0].blockCountValue(), static_cast<long long>(text.size() / 128) + 1);
  }
}

TEST_F(ReplyWriterTest, CarbonCopiesOfATwoPartMessage) {
  std::string work = lines(130);
  write(work);
  message.fields.to = "ann";
  message.fields.conference = "7";
  write(work);
  message.fields.to = "bob";
  write(work);
  std::vector<qwk::Header> h = headers();
  ASSERT_EQ(h.size(), 6u);
  const char* subjects[] = {"Hello # 1 of 2", "Hello # 2 of 2"};
  const char* to[] = {"JOHN SMITH", "ANN", "BOB"};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h[i].subject, pad(subjects[i % 2], 37));
    EXPECT_EQ(h[i].logicalNumber, i);
    if (i % 2 == 1) {
      EXPECT_EQ(h[i].to, pad(to[i / 2], 25));
    }
    EXPECT_EQ(h[i].conference, i < 2 ? 5 : 7);
  }
}

TEST_F(ReplyWriterTest, TheDateAndTimeAreReadWhenTheHeaderIsWritten) {
  clock.setDate({1999, 12, 31});
  clock.set(23 * 3600 + 59 * 60);
  write("x\r\n");
  EXPECT_EQ(headers()[0].date, "12-31-99");
  EXPECT_EQ(headers()[0].time, "23:59");
}

// The text of a stored message, taken back out.
class ExtractTest : public ::testing::Test {
 protected:
  // A message file with one message whose text is `stream`.
  void message(const std::string& stream) {
    std::string text = asBlocks(stream);
    folder.write("MESSAGES.DAT", pad("BBS", 128) + headerBlock({}) + text);
    blocks = static_cast<long long>(text.size() / 128) + 1;
  }

  TempFolder folder;
  long long blocks = 0;
};

TEST_F(ExtractTest, QuotePrefixFromTheSendersName) {
  struct Case {
    std::string sender, prefix;
  } cases[] = {
      {"JOHN SMITH", "JS"},
      {"SYSOP", "SY"},
      {"MARY ANN JONES", "MA"},
      {std::string(25, 'K'), "KK"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reader::quotePrefix(pad(c.sender, 25)), c.prefix) << c.sender;
}

TEST_F(ExtractTest, QuotedText) {
  std::string thirtyQuotedEmptyLines;
  for (int i = 0; i < 30; ++i) thirtyQuotedEmptyLines += "JS> \r\n";
  struct Case {
    const char* what;
    std::string stream;
    std::string quoted;
  } cases[] = {
      {"each line quoted, an empty line before and after", "one" + kE3 + "two" + kE3,
       "\r\nJS> one\r\nJS> two\r\n\r\n"},
      {"30 empty lines", std::string(30, '\xE3'), "\r\n" + thirtyQuotedEmptyLines + "\r\n"},
      {"a text without its last line end keeps every character", "one" + kE3 + "two",
       "\r\nJS> one\r\nJS> two\r\n"},
      {"a blank block at the end is left out", pad("one" + kE3, 128) + std::string(128, ' '),
       "\r\nJS> one\r\n\r\n"},
      {"zero bytes become blanks", std::string("a\0b", 3) + kE3, "\r\nJS> a b\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    message(c.stream);
    qwk::MessageFile file("MESSAGES.DAT");
    reader::extractQuoted(file, 2, blocks, "JS", "zoravel.rep");
    EXPECT_EQ(folder.read("zoravel.rep"), c.quoted);
  }
}

TEST_F(ExtractTest, PlainTextCountsItsLines) {
  message("one" + kE3 + "two" + kE3 + tagLine("TAG"));
  qwk::MessageFile file("MESSAGES.DAT");
  EXPECT_EQ(reader::extractPlain(file, 2, blocks, "zoravel.tmp"), 5);
  EXPECT_EQ(folder.read("zoravel.tmp"),
            pad("one\r\ntwo\r\n---\r\n" + kTag + "TAG\r\n", 128 + 4));  // 4 more for CR LF
}

}  // namespace
