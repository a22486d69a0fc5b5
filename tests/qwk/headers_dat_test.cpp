#include "qwk/headers_dat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "qwk/message_file.h"
#include "support/headless.h"

namespace {

TEST(HeadersDat, ReadsTheFieldsOfEachSection) {
  qwk::HeadersDat file = qwk::HeadersDat::parse(
      "[80]\r\n"
      "Utf8 = true\r\n"
      "Format = flowed\r\n"
      "Message-ID: <1@board>\r\n"
      "WhenWritten:  20260116030515-0800  fe20\r\n"
      "Sender: Jos\xC3\xA9 Mu\xC3\xB1oz\r\n"
      "DKIM-Signature: v=1; a=rsa-sha256;\r\n"
      "        d=example.org; s=1\r\n"
      "Subject:   A subject well past the twenty-five bytes   \r\n"
      "To: All\r\n"
      "Conference: 4001\r\n"
      "\r\n"
      "[300]\n"
      "utf8=FALSE\n"
      "FORMAT = fixed\n"
      "in-reply-to: <1@board>\n"
      "subject: x = y: z\n");
  ASSERT_EQ(file.size(), 2u);
  const qwk::HeaderFields* first = file.forBlock(2);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->utf8);
  EXPECT_TRUE(first->flowed);
  EXPECT_EQ(first->messageId, "<1@board>");
  EXPECT_EQ(first->from, "Jos\xC3\xA9 Mu\xC3\xB1oz");
  EXPECT_EQ(first->subject, "A subject well past the twenty-five bytes");
  EXPECT_EQ(first->to, "All");
  EXPECT_EQ(first->conference, 4001);
  EXPECT_FALSE(first->inReplyTo);

  const qwk::HeaderFields* second = file.find(0x300);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->utf8);
  EXPECT_FALSE(second->flowed);
  EXPECT_EQ(second->inReplyTo, "<1@board>");
  EXPECT_EQ(second->subject, "x = y: z");  // split at the first mark, ':'
  EXPECT_FALSE(second->from);
  EXPECT_EQ(file.find(0x100), nullptr);
}

TEST(HeadersDat, BrokenInputIsIgnoredNeverFatal) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t sections;
  } cases[] = {
      {"empty", "", 0},
      {"keys before any section", "Subject: lost\n[80]\nSubject: kept\n", 1},
      {"section name not hexadecimal", "[zz]\nSubject: x\n[8g]\nSubject: y\n", 0},
      {"no closing bracket", "[80\nSubject: x\n", 0},
      {"lines without a mark", "[80]\njust words\n=\n:\n", 1},
      {"binary noise", std::string("[80]\n\0\xFF\xE3\x1A", 8), 1},
      {"huge offset", "[ffffffffffffffffffff]\nSubject: x\n", 0},
  };
  for (const Case& c : cases) {
    qwk::HeadersDat file = qwk::HeadersDat::parse(c.text);
    EXPECT_EQ(file.size(), c.sections) << c.name;
  }
  qwk::HeadersDat kept = qwk::HeadersDat::parse("Subject: lost\n[80]\nSubject: kept\n");
  EXPECT_EQ(kept.find(0x80)->subject, "kept");
}

TEST(HeadersDat, FirstSectionAndFirstValueWin) {
  qwk::HeadersDat file = qwk::HeadersDat::parse(
      "[80]\nSubject: one\nSubject: two\nUtf8 = true\nUtf8 = false\n"
      "[80]\nSubject: three\n");
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file.find(0x80)->subject, "one");
  EXPECT_TRUE(file.find(0x80)->utf8);
  EXPECT_EQ(file.forBlock(0), nullptr);
  EXPECT_EQ(qwk::headerSectionName(0x80), "80");
  EXPECT_EQ(qwk::headerSectionName(4096 + 10), "100a");
}

// A stored value is one line: some boards put the message's quoted text after the
// subject, lines parted by CR, LF or the line separator.
TEST(HeadersDat, ValuesEndAtTheirFirstLineEnd) {
  struct Case {
    std::string section;
    std::string subject;
  } cases[] = {
      {"[80]\nSubject: Re: Quicken\xE3\xE3-=> Jan wrote <=-\xE3 JS> text\n", "Re: Quicken"},
      {"[80]\nSubject: one \rtwo\n", "one"},
      {"[80]\nSubject: \xE3quoted only\n", ""},
      // In UTF-8 the byte begins characters: "日本" is E6 97 A5 E6 9C AC, "これ" E3 81 93 ...
      {"[80]\nUtf8 = true\nSubject: \xE3\x81\x93\xE3\x82\x8C\rrest\n", "\xE3\x81\x93\xE3\x82\x8C"},
      {"[80]\nSubject: \xE3\x81\x93 later\nUtf8 = true\n", "\xE3\x81\x93 later"},
  };
  for (const Case& c : cases) {
    qwk::HeadersDat file = qwk::HeadersDat::parse(c.section + "Sender: A\xE3" + "B\nTo: C\rD\n");
    const qwk::HeaderFields* f = file.find(0x80);
    ASSERT_TRUE(f) << c.section;
    EXPECT_EQ(f->subject, c.subject) << c.section;
    EXPECT_EQ(f->to, "C");
    EXPECT_EQ(f->from, f->utf8 ? "A\xE3"
                                 "B"
                               : "A");
  }
}

// A live board's file: a section for every message with text, keyed by the offsets
// the walk over MESSAGES.DAT finds.
TEST(HeadersDat, SectionsOfARealBoard) {
  testing_support::TempFolder temp;
  std::string packet = testing_support::corpusPath("sharpqwkreader-tbytecreator/HISPAMSX.qwk");
  std::string folder = (std::filesystem::current_path() / "unpacked").string();
  std::filesystem::create_directory(folder);
  pc::archive::extract(packet, folder, [](std::string_view) {});
  qwk::HeadersDat headers =
      qwk::HeadersDat::parse(pc::files::readAll(pc::files::resolve(folder + "/HEADERS.DAT")));
  EXPECT_EQ(headers.size(), 1880u);

  qwk::MessageFile messages(pc::files::resolve(folder + "/MESSAGES.DAT"));
  long long found = 0, longSubjects = 0, answers = 0, utf8 = 0, flowed = 0;
  qwk::walkMessages(messages, qwk::kFirstMessageBlock, [&](const qwk::Message& m) {
    if (const qwk::HeaderFields* f = headers.forBlock(m.headerBlock)) {
      ++found;
      if (f->subject && f->subject->size() > 25) ++longSubjects;
      if (f->inReplyTo) ++answers;
      if (f->utf8) ++utf8;
      if (f->flowed) ++flowed;
      EXPECT_EQ(f->conference, m.header.conference);
    }
    return true;
  });
  EXPECT_EQ(found, 1880);
  EXPECT_EQ(longSubjects, 434);
  EXPECT_EQ(answers, 1121);  // some sections name it twice
  EXPECT_EQ(utf8, 0);
  EXPECT_GT(flowed, 1000);
}

// A section as written reads back as the same fields; a line end or other control
// character in a value cannot start a key of its own.

TEST(HeadersSection, WrittenAsTheBoardsReadIt) {
  qwk::HeaderFields fields;
  fields.to = "Somebody With A Very Long Name";
  fields.subject = "  Re: one\r\nSender: forged\x01 ";
  fields.inReplyTo = "<1234@board>";
  std::string text = qwk::headersSection(0x200, fields);
  EXPECT_EQ(text,
            "[200]\nTo: Somebody With A Very Long Name\nSubject: Re: oneSender: forged\n"
            "In-Reply-To: <1234@board>\n\n");
  qwk::HeadersDat parsed = qwk::HeadersDat::parse(text);
  const qwk::HeaderFields* read = parsed.find(0x200);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->to, fields.to);
  EXPECT_EQ(read->inReplyTo, fields.inReplyTo);
  EXPECT_FALSE(read->from);
}

}  // namespace
