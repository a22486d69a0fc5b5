// Random and cut-off data must give values or a file error, never a crash or a hang.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pc/files/file_error.h"
#include "qwk/control.h"
#include "qwk/header.h"
#include "qwk/message_file.h"
#include "qwk/text.h"
#include "support/headless.h"

namespace {

using testing_support::TempFolder;

std::string randomBytes(std::mt19937& random, std::size_t size, const std::string& alphabet = "") {
  std::string out(size, '\0');
  for (char& c : out) {
    unsigned r = random();
    c = alphabet.empty() ? static_cast<char>(r & 0xFF) : alphabet[r % alphabet.size()];
  }
  return out;
}

// A plausible file: headers whose fields are digits, blanks and junk in random mixes.
std::string plausibleMessages(std::mt19937& random, int blocks) {
  std::string out = qwk::fitField("Produced by a test", 128);
  for (int i = 0; i < blocks; ++i) {
    qwk::Header h;
    h.number = randomBytes(random, 7, "0123456789 -x");
    h.blocks = randomBytes(random, 6, "0123456789 -a");
    h.conference = static_cast<std::int16_t>(random());
    out += random() % 3 == 0 ? randomBytes(random, 128) : qwk::encodeHeader(h);
  }
  return out;
}

void walkEverything(const std::string& path) {
  qwk::MessageFile file(path);
  long long messages = 0;
  qwk::MessageWalk walk(file);
  while (auto message = walk.next()) {
    ++messages;
    ASSERT_LE(messages, file.blockCount()) << "the walk went round";
    qwk::MessageText text;
    file.forEachTextBlock(message->headerBlock, message->header.blockCountValue(),
                          [&](std::string_view block) {
                            ASSERT_EQ(block.size(), 128u);
                            text.add(block);
                          });
    text.finish();
  }
}

TEST(HostileInput, MessageFilesOfRandomAndCutData) {
  std::mt19937 random(1994);
  TempFolder temp;
  for (int round = 0; round < 150; ++round) {
    std::string content = round % 2 == 0 ? plausibleMessages(random, 1 + random() % 40)
                                         : randomBytes(random, random() % 3000);
    content.resize(random() % (content.size() + 1));
    temp.write("MESSAGES.DAT", content);
    walkEverything(temp.file("MESSAGES.DAT"));
  }
}

TEST(HostileInput, HeadersAndTextOfRandomBytes) {
  std::mt19937 random(22);
  for (int round = 0; round < 1000; ++round) {
    std::string bytes = randomBytes(random, random() % 200);
    qwk::Header h = qwk::decodeHeader(bytes);
    EXPECT_EQ(qwk::encodeHeader(h).size(), 128u);
    h.numberValue();
    h.blockCountValue();
    qwk::messageLines({bytes, randomBytes(random, 128)});
  }
}

TEST(HostileInput, ControlFilesOfRandomLinesAndItems) {
  std::mt19937 random(7);
  TempFolder temp;
  const std::string alphabet = "0123456789 ,\"\r\nAbc-\x1A\xE3";
  for (int round = 0; round < 200; ++round) {
    temp.write("CONTROL.DAT", randomBytes(random, random() % 400, alphabet));
    for (auto read : {+[](const std::string& p) { qwk::readConferences(p); },
                      +[](const std::string& p) { qwk::readBoardInfo(p); }}) {
      try {
        read(temp.file("CONTROL.DAT"));
      } catch (const pc::FileError& e) {
        EXPECT_EQ(e.name(), pc::kInputPastEnd);
      }
    }
  }
}

}  // namespace
