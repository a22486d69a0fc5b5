#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/files/file_error.h"
#include "qwk/header.h"
#include "qwk/message_file.h"
#include "support/headless.h"

namespace {

using testing_support::TempFolder;

std::string packetBlock() {
  return qwk::fitField("Produced by a test", 128);
}

// A header block and its text blocks; the block count is the real one unless given.
std::string message(const std::string& number, int textBlocks, std::string blocks = "",
                    short conference = 0) {
  qwk::Header h;
  h.number = number;
  h.blocks = blocks.empty() ? std::to_string(textBlocks + 1) : blocks;
  h.conference = conference;
  std::string out = qwk::encodeHeader(h);
  for (int i = 0; i < textBlocks; ++i)
    out += qwk::fitField("text " + std::to_string(i + 1) + "\xE3", 128);
  return out;
}

struct Walked {
  std::vector<long long> headers;
  bool reachedEnd = false;
};

Walked walk(const std::string& content, long long start = 2) {
  TempFolder temp;
  temp.write("MESSAGES.DAT", content);
  qwk::MessageFile file(temp.file("MESSAGES.DAT"));
  Walked walked;
  qwk::MessageWalk w(file, start);
  while (auto m = w.next()) walked.headers.push_back(m->headerBlock);
  walked.reachedEnd = w.reachedEnd();
  EXPECT_FALSE(w.next()) << "a walk that ended stays ended";
  return walked;
}

using Blocks = std::vector<long long>;

TEST(MessageWalk, EndsWhereTheFileSays) {
  const std::string two = packetBlock() + message("1", 2) + message("2", 1);
  struct Case {
    const char* what;
    std::string content;
    Blocks headers;
    bool reachedEnd;
  } cases[] = {
      {"two messages, the last with a single text block", two, {2, 5}, true},
      {"a header with no block after it is not used", two + message("3", 0, "1"), {2, 5}, true},
      {"a header whose text is missing is not used", two + message("3", 0, "2"), {2, 5}, true},
      {"message number 0 ends it", two + message("0", 1) + message("4", 1), {2, 5}, false},
      {"a blank message number ends it", two + message("", 1) + message("4", 1), {2, 5}, false},
      {"a number that does not read as a number ends it", two + message("abc", 1), {2, 5}, false},
      {"empty file", "", {}, true},
      {"only the packet block", packetBlock(), {}, true},
      {"truncated in the middle of a header", two + message("3", 1).substr(0, 60), {2, 5}, true},
      {"truncated inside the only text block",
       packetBlock() + message("1", 1).substr(0, 128 + 50),
       {},
       true},
      {"truncated inside a later text block",
       packetBlock() + message("1", 2).substr(0, 256 + 50),
       {2},
       true},
  };
  for (const Case& c : cases) {
    Walked w = walk(c.content);
    EXPECT_EQ(w.headers, c.headers) << c.what;
    EXPECT_EQ(w.reachedEnd, c.reachedEnd) << c.what;
  }
}

TEST(MessageWalk, MalformedBlockCountNeverStalls) {
  // Message 1 is a lone header at block 2; messages 2 and 3 start at blocks 3 and 5.
  struct Case {
    std::string blocks;
    Blocks headers;
    bool reachedEnd;
  } cases[] = {
      {"1", {2, 3, 5}, true},  // the honest count, for comparison
      {"0", {2, 3, 5}, true},  // malformed: one block on
      {"abc", {2, 3, 5}, true}, {"-5", {2, 3, 5}, true},
      {"", {2, 3, 5}, true},    {"999999", {2}, true},  // far past the end of the file
      {"2", {2}, false},  // lands on a text block, which reads as message number 0
  };
  for (const Case& c : cases) {
    Walked w = walk(packetBlock() + message("1", 0, c.blocks) + message("2", 1) + message("3", 1));
    EXPECT_EQ(w.headers, c.headers) << "blocks " << c.blocks;
    EXPECT_EQ(w.reachedEnd, c.reachedEnd) << "blocks " << c.blocks;
  }
}

TEST(MessageWalk, StartBlocks) {
  const std::string content = packetBlock() + message("1", 2) + message("2", 1) + message("3", 1);
  // Block 1, the packet block, and blocks before it read as message number 0.
  struct Case {
    long long start;
    Blocks headers;
    bool reachedEnd;
  } cases[] = {
      {2, {2, 5, 7}, true},
      {5, {5, 7}, true},
      {1, {}, false},
      {0, {}, false},
      {-7, {}, false},
      {9, {}, true},
      {1000000000000000LL, {}, true},
  };
  for (const Case& c : cases) {
    Walked w = walk(content, c.start);
    EXPECT_EQ(w.headers, c.headers) << c.start;
    EXPECT_EQ(w.reachedEnd, c.reachedEnd) << c.start;
  }
}

TEST(MessageWalk, CallbackStopsTheWalkBeforeTheEnd) {
  TempFolder temp;
  temp.write("MESSAGES.DAT", packetBlock() + message("1", 1) + message("2", 1) + message("3", 1));
  qwk::MessageFile file(temp.file("MESSAGES.DAT"));
  std::vector<long long> numbers;
  qwk::WalkResult all = qwk::walkMessages(file, 2, [&](const qwk::Message& m) {
    numbers.push_back(m.header.numberValue());
    return true;
  });
  EXPECT_EQ(numbers, (std::vector<long long>{1, 2, 3}));
  EXPECT_EQ(all.messages, 3);
  EXPECT_TRUE(all.reachedEnd);

  qwk::WalkResult first = qwk::walkMessages(file, 2, [](const qwk::Message&) { return false; });
  EXPECT_EQ(first.messages, 1);
  EXPECT_FALSE(first.reachedEnd);
}

TEST(MessageFile, TextBlocksAreTheOnesTheFileHolds) {
  TempFolder temp;
  std::string content = packetBlock() + message("1", 2) + message("2", 3).substr(0, 128 + 128 + 10);
  temp.write("MESSAGES.DAT", content);
  qwk::MessageFile file(temp.file("MESSAGES.DAT"));
  EXPECT_EQ(file.blockCount(), 7);

  std::vector<std::string> first = file.textBlocks(2, 3);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], content.substr(256, 128));
  EXPECT_EQ(first[1], content.substr(384, 128));

  // Message 2 claims three text blocks; one and a bit are there, the rest reads as zeros.
  std::vector<std::string> second = file.textBlocks(5, 4);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[1], content.substr(768, 10) + std::string(118, '\0'));

  EXPECT_EQ(file.textBlocks(5, 999999).size(), 2u);
  EXPECT_TRUE(file.textBlocks(2, 1).empty());
  EXPECT_TRUE(file.textBlocks(2, 0).empty());
  EXPECT_TRUE(file.textBlocks(2, -3).empty());
  EXPECT_TRUE(file.textBlocks(0, 3).empty());

  // Reading out of order gives the same blocks as reading in order.
  EXPECT_EQ(file.block(3), content.substr(256, 128));
  EXPECT_EQ(file.block(1), content.substr(0, 128));
  EXPECT_EQ(file.block(8), std::string(128, '\0'));
  EXPECT_EQ(file.header(5).numberValue(), 2);
}

// A message far longer than one read, ending in a partial block: its text blocks are the
// file's blocks one by one, in order.
TEST(MessageFile, LongMessageTextBlocksAreTheFileBlocks) {
  TempFolder temp;
  std::string content = packetBlock() + message("1", 700);
  content.resize(content.size() - 100);
  temp.write("MESSAGES.DAT", content);
  qwk::MessageFile file(temp.file("MESSAGES.DAT"));
  std::vector<std::string> blocks = file.textBlocks(2, 701);
  ASSERT_EQ(blocks.size(), 700u);
  for (long long n = 3; n <= 702; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(blocks[static_cast<std::size_t>(n - 3)], file.block(n));
  }
  EXPECT_EQ(blocks.back(), content.substr(701 * 128) + std::string(100, '\0'));

  // A stretch at a time: the same bytes, in stretches that end where a read does.
  std::string joined, stretches;
  for (const std::string& b : blocks) joined += b;
  int runs = 0;
  file.forEachTextRun(2, 701, [&](std::string_view run) {
    EXPECT_EQ(run.size() % 128, 0u);
    stretches += run;
    ++runs;
  });
  EXPECT_EQ(stretches, joined);
  EXPECT_GT(runs, 1);
}

TEST(MessageFile, MissingFileIsFileNotFound) {
  TempFolder temp;
  for (const std::string& path : {temp.file("MESSAGES.DAT"), temp.path().string()}) {
    try {
      qwk::MessageFile file(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const pc::FileError& e) {
      EXPECT_EQ(e.name(), pc::kFileNotFound);
    }
  }
}

}  // namespace

namespace {

std::string withStatus(std::string message, char status) {
  message[0] = status;
  return message;
}

// Polls and votes come as lone headers with status "V": the walk steps over them and
// goes on; a "V" message that has text is a message all the same.
TEST(MessageWalk, StepsOverVoteRecords) {
  const std::string vote = withStatus(message("7", 0, "1"), 'V');
  Walked w = walk(packetBlock() + message("1", 1) + vote + vote + message("2", 1) + vote +
                  withStatus(message("3", 1), 'V') + message("4", 1));
  EXPECT_EQ(w.headers, (Blocks{2, 6, 9, 11}));
  EXPECT_TRUE(w.reachedEnd);
  EXPECT_TRUE(qwk::isVoteRecord(qwk::decodeHeader(vote)));
  EXPECT_FALSE(qwk::isVoteRecord(qwk::decodeHeader(message("7", 0, "1"))));
}

}  // namespace
