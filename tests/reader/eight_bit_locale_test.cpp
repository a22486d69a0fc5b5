// Letter case under an 8-bit locale: the C library would turn CP437 letters into other
// bytes there (ß 0xE1 into ┴ 0xC1), so the reader's capitals must not depend on it.
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>

#include "packet_fixture.h"
#include "pc/terminal/keys.h"
#include "pc/text/ascii_text.h"
#include "qwk/reply_file.h"
#include "reader/mainmenu/carbon_copy_file.h"
#include "reader/replymod/message_editor.h"
#include "reader/replymod/work_file.h"
#include "reader/zoravel/packet/open_packet.h"

namespace {

using namespace pc::scan;

constexpr const char* kEightBitLocale = "de_DE.ISO-8859-1";

class EightBitLocaleTest : public testing_support::PacketTest {
 protected:
  void SetUp() override {
    if (!std::setlocale(LC_CTYPE, kEightBitLocale)) GTEST_SKIP() << kEightBitLocale << " missing";
    volatile int sharpS = 0xE1;  // read at run time: the compiler folds a constant as in "C"
    ASSERT_EQ(std::toupper(sharpS), 0xC1);  // the locale really changes the byte
  }
  void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

TEST_F(EightBitLocaleTest, TheTextHelpersChangeOnlyAsciiLetters) {
  EXPECT_EQ(pc::upperAscii("stra\xE1"
                           "e \x84"),
            "STRA\xE1"
            "E \x84");
  EXPECT_EQ(pc::lowerAscii("STRA\xE1"
                           "E \x8E"),
            "stra\xE1"
            "e \x8E");
  EXPECT_EQ(pc::upperKey("\xE1"), '\xE1');
  EXPECT_TRUE(
      pc::equalsIgnoringCase("gr\xE1"
                             "e",
                             "GR\xE1"
                             "E"));
}

TEST_F(EightBitLocaleTest, ACarbonCopyRecordKeepsTheName) {
  std::string record = reader::carbonCopyRecord(1, "gro\xE1", "5", "MAIN");
  EXPECT_EQ(record.substr(reader::cc::kName, 4), "GRO\xE1");
}

TEST_F(EightBitLocaleTest, AReplysToFieldKeepsTheName) {
  packet("TEST.QWK",
         "user: MARY JONES\nconference 5 MAIN\n"
         "message\nconference: 5\nnumber: 1\nfrom: JOHN\nto: MARY JONES\nsubject: Hi\n"
         "text <<END\nHello.\nEND\n");
  reader.packet = reader::openPacket(reader, "TEST.QWK");
  reader.config.noAppendFile = true;
  watched.script.type("5\r");  // the conference chooser
  watched.script.type("gro\xE1");
  for (int i = 0; i < 3; ++i) watched.script.special(kDown);
  watched.script.type("Hi\r");
  watched.script.special(kF10);
  watched.script.special(kF10);
  reader::createWorkFileIfMissing("ZORAVEL$/zoravel.rep");
  reader::messageEditor(reader, reader::EditorMode::kNewMessage);
  std::vector<qwk::StoredReply> stored = qwk::ReplyFile(reader.packet.replyFile).replies();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].header.to.substr(0, 5), "GRO\xE1 ");
}

}  // namespace
