#include "qwk/header.h"

#include <gtest/gtest.h>

#include <string>

#include "qwk/status.h"

namespace {

// A header block laid out field by field, the way a board writes one.
std::string block(char status, std::string number, std::string reference, std::string blocks,
                  unsigned char confLow, unsigned char confHigh) {
  std::string b;
  b += status;
  b += qwk::fitField(number, 7);
  b += "01-21-94";
  b += "22:13";
  b += qwk::fitField("JOHN SMITH", 25);
  b += qwk::fitField("JANE DOE", 25);
  b += qwk::fitField("Hello there", 37);
  b += qwk::fitField(reference, 8);
  b += qwk::fitField(blocks, 6);
  b += '\xE1';
  b += static_cast<char>(confLow);
  b += static_cast<char>(confHigh);
  b += "\x07";
  b += '\0';
  b += ' ';
  return b;
}

TEST(Header, DecodesEveryFieldWithItsPadding) {
  qwk::Header h = qwk::decodeHeader(block('+', "17", "0", "3", 0x01, 0x00));
  EXPECT_EQ(h.status, '+');
  EXPECT_EQ(h.number, "17     ");
  EXPECT_EQ(h.numberValue(), 17);
  EXPECT_EQ(h.date, "01-21-94");
  EXPECT_EQ(h.time, "22:13");
  EXPECT_EQ(h.to, "JOHN SMITH               ");
  EXPECT_EQ(h.from, "JANE DOE                 ");
  EXPECT_EQ(h.subject, "Hello there                          ");
  EXPECT_EQ(h.reference, "0       ");
  EXPECT_EQ(h.blocks, "3     ");
  EXPECT_EQ(h.blockCountValue(), 3);
  EXPECT_EQ(h.active, '\xE1');
  EXPECT_EQ(h.conference, 1);
  EXPECT_EQ(h.logicalNumber, 7);
  EXPECT_EQ(h.networkTag, ' ');
}

TEST(Header, DecodedValues) {
  struct Case {
    std::string number, blocks;
    unsigned char low, high;
    long long numberValue, blockValue;
    int conference;
  } cases[] = {
      {"17", "3", 0x01, 0x00, 17, 3, 1},           {"  42", " 12", 0xFF, 0xFF, 42, 12, -1},
      {"0", "abc", 0x00, 0x80, 0, 0, -32768},      {"", "-4", 0xFF, 0x7F, 0, -4, 32767},
      {"9x", "999999", 0x20, 0x00, 9, 999999, 32},
  };
  for (const Case& c : cases) {
    qwk::Header h = qwk::decodeHeader(block(' ', c.number, "", c.blocks, c.low, c.high));
    EXPECT_EQ(h.numberValue(), c.numberValue) << c.number;
    EXPECT_EQ(h.blockCountValue(), c.blockValue) << c.blocks;
    EXPECT_EQ(h.conference, c.conference) << int(c.low) << "," << int(c.high);
  }
}

TEST(Header, EncodeIsTheExactInverse) {
  std::string original = block('*', "1234", "1200", "12", 0xFE, 0xFF);
  EXPECT_EQ(qwk::encodeHeader(qwk::decodeHeader(original)), original);

  std::string bytes(128, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + 5);
  EXPECT_EQ(qwk::encodeHeader(qwk::decodeHeader(bytes)), bytes);
}

TEST(Header, EncodePadsAndCutsFields) {
  qwk::Header h;
  h.number = "5";
  h.to = std::string(30, 'T');
  h.subject = "Short";
  h.blocks = "2";
  h.conference = 32;
  std::string b = qwk::encodeHeader(h);
  ASSERT_EQ(b.size(), 128u);
  EXPECT_EQ(b.substr(1, 7), "5      ");
  EXPECT_EQ(b.substr(21, 25), std::string(25, 'T'));
  EXPECT_EQ(b.substr(46, 25), std::string(25, ' '));
  EXPECT_EQ(b.substr(71, 37), qwk::fitField("Short", 37));
  EXPECT_EQ(b.substr(116, 6), "2     ");
  EXPECT_EQ(b[123], '\x20');
  EXPECT_EQ(b[124], '\0');
}

TEST(Header, ShortBlockReadsAsZeroPadded) {
  qwk::Header h = qwk::decodeHeader(" 12");
  EXPECT_EQ(h.numberValue(), 12);
  EXPECT_EQ(h.conference, 0);
  EXPECT_EQ(h.blockCountValue(), 0);
}

TEST(Header, ShownReference) {
  EXPECT_EQ(qwk::shownReference("0       "), "NONE");
  EXPECT_EQ(qwk::shownReference("   0    "), "NONE");
  EXPECT_EQ(qwk::shownReference("        "), "        ");
  EXPECT_EQ(qwk::shownReference("1234    "), "1234    ");
  EXPECT_EQ(qwk::shownReference("00      "), "00      ");
}

TEST(Status, OneLinePerCharacter) {
  struct Case {
    char status;
    const char* line;
  } cases[] = {
      {' ', "Message Status: Unread"},
      {'*', "Message Status: PVT Read"},
      {'+', "Message Status: PVT Unread"},
      {'~', "Message Status: SysOp Cmt Unread"},
      {'`', "Message Status: SysOp Cmt Read"},
      {'-', "Message Status: Read"},
      {'%', "Message Status: Protected Unread"},
      {'^', "Message Status: Protected Read"},
      {'!', "Message Status: Grp Prot'd Unread"},
      {'#', "Message Status: Grp Prot's Read"},
      {'$', "Message Status: Grp To All"},
      {'V', "Message Status: UNKNOWN"},
      {'\0', "Message Status: UNKNOWN"},
  };
  for (const Case& c : cases) EXPECT_EQ(qwk::statusLine(c.status), c.line) << c.status;
}

}  // namespace
