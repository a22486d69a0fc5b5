// Replies to a board that sends more than the header block: the reply packet's HEADERS.DAT
// (a section per message, by its offset in the reply message file), QWKE's long-header
// lines for a board that sends TOREADER.EXT, both kept across runs and deletions; the
// answer to a UTF-8 message, and any message to a board that takes UTF-8, kept in UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "packet_fixture.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "qwk/headers_dat.h"
#include "qwk/reply_file.h"
#include "reader/replymod/message_editor.h"
#include "reader/replymod/work_file.h"
#include "reader/rindex/reply_index.h"
#include "reader/zoravel/packet/closing.h"
#include "reader/zoravel/packet/open_packet.h"
#include "support/board_import.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PacketTest;

const std::string kLongSubject = "A subject well past the twenty-five bytes, and on";
const std::string kLongName = "Somebody With A Very Long Name";

std::string boardPacket(bool qwke) {
  std::string text =
      "user: MARY JONES\nconference 5 MAIN\n"
      "message\nconference: 5\nnumber: 1234\nfrom: " +
      kLongName.substr(0, 25) + "\nto: MARY JONES\nsubject: " + kLongSubject.substr(0, 25) +
      "\nheaders <<H\nMessage-ID: <1234@board>\nSender: " + kLongName +
      "\nSubject: " + kLongSubject +
      "\nH\ntext: Hello.\n"
      "message\nconference: 5\nnumber: 1235\nfrom: SYSOP\nsubject: Short\n"
      "headers <<H\nSubject: Short\nH\ntext: Hi.\n";
  if (qwke) text += "file TOREADER.EXT: ALIAS MARY\n";
  return text;
}

// The contents of one entry of an archive, or nothing.
std::optional<std::string> entry(const std::string& archive, const std::string& name) {
  fs::path dir = fs::current_path() / "unpacked";
  fs::remove_all(dir);
  pc::files::makeDirectory(dir.string());
  pc::archive::extract(archive, dir.string(), [](std::string_view) {});
  if (!pc::files::exists((dir / name).string())) return std::nullopt;
  return pc::files::readAll(pc::files::resolve((dir / name).string()));
}

class ReplyHeadersTest : public PacketTest {
 protected:
  void open(bool qwke = false) {
    if (!fs::exists("QWK/TEST.QWK")) packet("TEST.QWK", boardPacket(qwke));
    pc::files::makeDirectory(reader::kWorkDirectory);  // as each start of the program makes it
    reader.config.headerSetting = reader::HeaderSetting::kSpoken;
    reader.config.autoCycleSetting = reader::CycleSetting::kOff;
    reader.packet = reader::openPacket(reader, "TEST.QWK");
    reader.config.noAppendFile = true;
    reader.config.editorCommand = "ed";
  }
  // An answer to the message of header block `block`, the fields kept as they come.
  void answer(long long block) {
    watched.script.special(pc::scan::kF10);
    watched.script.special(pc::scan::kF10);
    reader.state.message.currentHeaderBlock = block;
    reader::createWorkFileIfMissing(reader::workPath(reader::kReplyWorkFile));
    ASSERT_EQ(reader::messageEditor(reader, reader::EditorMode::kReply),
              reader::EditorEnd::kStored);
  }
  void close() { reader::closePacket(reader, &reader.packet, true); }

  qwk::HeadersDat repHeaders() {
    std::optional<std::string> text = entry("QWK/test.rep", "HEADERS.DAT");
    EXPECT_TRUE(text);
    return qwk::HeadersDat::parse(text ? *text : "");
  }
  std::string repMessages() { return entry("QWK/test.rep", "TEST.MSG").value_or("(none)"); }
};

TEST_F(ReplyHeadersTest, TheAnswerToALongSubjectCarriesItWholeInHeadersDat) {
  open();
  answer(2);
  answer(4);
  close();
  qwk::HeadersDat headers = repHeaders();
  ASSERT_EQ(headers.size(), 2u);
  const qwk::HeaderFields* first = headers.find(0x80);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->subject, kLongSubject);
  EXPECT_EQ(first->to, "SOMEBODY WITH A VERY LONG NAME");
  EXPECT_EQ(first->inReplyTo, "<1234@board>");
  std::string messages = repMessages();
  // The header block keeps the first characters for readers that know no HEADERS.DAT.
  EXPECT_EQ(messages.substr(128 + 71, 25), kLongSubject.substr(0, 25));
  EXPECT_EQ(messages.find("Subject: "), std::string::npos) << "no long-header lines";
  long long blocks = qwk::decodeHeader(messages.substr(128, 128)).blockCountValue();
  const qwk::HeaderFields* second = headers.find(static_cast<std::uint64_t>(1 + blocks) * 128);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->subject, "Short");
  EXPECT_EQ(second->to, "SYSOP");
  EXPECT_FALSE(second->inReplyTo);
}

TEST_F(ReplyHeadersTest, AQwkeBoardAlsoGetsLongHeaderLinesFirstInTheText) {
  open(true);
  answer(2);
  close();
  std::string messages = repMessages();
  EXPECT_EQ(messages.substr(256, 80),
            "To: SOMEBODY WITH A VERY LONG NAME\xE3Subject: " + kLongSubject.substr(0, 36))
      << messages.substr(256, 128);
  EXPECT_EQ(repHeaders().find(0x80)->subject, kLongSubject);
}

// The reply packet's HEADERS.DAT comes back with its replies when the packet is opened
// again, stays apart from the packet's own, and follows a deletion that moves the messages.
TEST_F(ReplyHeadersTest, KeptAcrossRunsAndDeletions) {
  open();
  answer(4);
  answer(2);
  close();
  open();
  EXPECT_EQ(reader.packet.headers->size(), 2u) << "the packet's own HEADERS.DAT";
  EXPECT_EQ(*reader.packet.headers->find(0x80)->subject, kLongSubject);
  std::string packetHeaders = work("HEADERS.DAT");
  std::vector<qwk::StoredReply> stored = qwk::ReplyFile(reader.packet.replyFile).replies();
  ASSERT_EQ(stored.size(), 2u);
  qwk::ReplyFile(reader.packet.replyFile).remove(stored[0], reader.packet.baseName);
  close();
  qwk::HeadersDat headers = repHeaders();
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers.find(0x80)->subject, kLongSubject);
  EXPECT_EQ(headers.find(0x80)->inReplyTo, "<1234@board>");
  EXPECT_NE(packetHeaders.find("[80]"), std::string::npos);
  EXPECT_NE(packetHeaders.find("Message-ID: <1234@board>"), std::string::npos);
}

TEST_F(ReplyHeadersTest, ABoardWithoutHeadersDatGetsNone) {
  packet("TEST.QWK", "message\nsubject: Plain\ntext: x\n");
  open();
  answer(2);
  close();
  EXPECT_FALSE(entry("QWK/test.rep", "HEADERS.DAT"));
  EXPECT_NE(repMessages(), "(none)");
}

// The answer to a UTF-8 message keeps its text as typed: the quote, the name and the
// subject in UTF-8, what the user types too, its lines ended by LF and its HEADERS.DAT
// section saying so, as the board's import reads it (support/board_import.h).
TEST_F(ReplyHeadersTest, TheAnswerToAUtf8MessageKeepsItsTextInUtf8) {
  packet("TEST.QWK", R"(message
from: "Jos\xC3\xA9 Mu\xC3\xB1oz"
subject: "Espa\xC3\xB1a \xE6\x97\xA5"
headers <<H
Utf8 = true
Message-ID: <9@board>
H
text lf <<T
Hola desde Espa\xC3\xB1a.
\xE3\x81\x93\xE3\x82\x93
T
)");
  const std::string typed =
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80 "
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // 日本語 😀 שלום
  std::string quote;
  watched.programs.effect = [&](const pc::ProgramRun&) {
    quote = work(reader::kReplyWorkFile);
    pc::files::append(pc::files::resolve(reader::workPath(reader::kReplyWorkFile)), typed + "\n");
  };
  open();
  answer(2);
  // The editor sees it in the user's UTF-8, whole.
  EXPECT_EQ(quote,
            "\r\nJM> Hola desde Espa\xC3\xB1"
            "a.\r\nJM> \xE3\x81\x93\xE3\x82\x93\r\n\r\n");
  std::vector<qwk::StoredReply> stored = qwk::ReplyFile(reader.packet.replyFile).replies();
  ASSERT_EQ(stored.size(), 1u);
  // The header block holds look-alikes; only a-z take capitals on the wire.
  EXPECT_EQ(stored[0].header.to.substr(0, 11), "JOS\x82 MU\xA4OZ ");
  // The reply index shows the subject whole, as written.
  watched.script.type("q");
  reader::replyIndex(reader);
  EXPECT_EQ(watched.screen().unicodeAt(13, 62 + 7), U'\u65E5');
  close();
  qwk::HeadersDat headers = repHeaders();
  const qwk::HeaderFields* section = headers.find(0x80);
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(section->utf8);
  EXPECT_EQ(section->inReplyTo, "<9@board>");
  EXPECT_EQ(section->subject,
            "Espa\xC3\xB1"
            "a \xE6\x97\xA5");
  EXPECT_EQ(section->to, "JOS\xC3\xA9 MU\xC3\xB1OZ");

  fs::remove_all("rep");
  pc::files::makeDirectory("rep");
  pc::archive::extract("QWK/test.rep", "rep", [](std::string_view) {});
  testing_support::BoardImport in = testing_support::importReplyPacket("rep", "TEST");
  ASSERT_TRUE(in.errors.empty()) << in.errors.front();
  ASSERT_EQ(in.messages.size(), 1u);
  const testing_support::ImportedMessage& m = in.messages[0];
  EXPECT_TRUE(m.utf8);
  std::vector<std::string> lines = m.lines;
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1],
            "JM> Hola desde Espa\xC3\xB1"
            "a.");
  EXPECT_EQ(lines[2], "JM> \xE3\x81\x93\xE3\x82\x93");
  EXPECT_NE(std::find(lines.begin(), lines.end(), typed), lines.end()) << lines.size();
  EXPECT_EQ(lines.back().substr(0, 4), " \xE2\x96\xA0");  // the tag line's ■ in UTF-8
}

// A board the user marked as taking UTF-8: a new message to it stays UTF-8 too, and gets a
// HEADERS.DAT section saying so though the board sent none.
TEST_F(ReplyHeadersTest, AMessageToABoardMarkedUtf8StaysUtf8) {
  packet("TEST.QWK", "conference 1 Main\nmessage\nconference: 1\ntext: hello\n");
  watched.programs.effect = [&](const pc::ProgramRun&) {
    pc::files::writeAll(pc::files::resolve(reader::workPath(reader::kReplyWorkFile)),
                        "Caf\xC3\xA9 \xE2\x82\xAC\n");
  };
  open();
  reader.config.utf8Boards = {"TEST"};
  answer(2);
  close();
  qwk::HeadersDat headers = repHeaders();
  const qwk::HeaderFields* section = headers.find(0x80);
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(section->utf8);
  fs::remove_all("rep");
  pc::files::makeDirectory("rep");
  pc::archive::extract("QWK/test.rep", "rep", [](std::string_view) {});
  testing_support::BoardImport in = testing_support::importReplyPacket("rep", "TEST");
  ASSERT_TRUE(in.errors.empty()) << in.errors.front();
  ASSERT_EQ(in.messages.size(), 1u);
  EXPECT_EQ(in.messages[0].lines.at(0), "Caf\xC3\xA9 \xE2\x82\xAC");
}

// A board that stores the quoted text after the subject (lines parted by 0xE3): the
// answer carries the subject's first line alone, in HEADERS.DAT and in the QWKE line.
TEST_F(ReplyHeadersTest, TheAnswerCarriesTheFirstLineOfAStoredSubject) {
  fs::rename(testing_support::corpusPath("sharpqwkreader-tbytecreator/HISPAMSX.qwk"),
             "QWK/HISPAMSX.QWK");
  pc::files::makeDirectory(reader::kWorkDirectory);
  reader.config.noAppendFile = true;
  reader.config.editorCommand = "ed";
  reader.packet = reader::openPacket(reader, "HISPAMSX.QWK");
  const long long block = 10874;  // conference 4012, message 467: 511 bytes stored
  answer(block);
  close();
  const std::string subject = "Re: Alternatives to Quicken 2013";
  std::optional<std::string> headers = entry("QWK/hispamsx.rep", "HEADERS.DAT");
  ASSERT_TRUE(headers);
  EXPECT_EQ(qwk::HeadersDat::parse(*headers).find(0x80)->subject, subject);
  std::string messages = entry("QWK/hispamsx.rep", "HISPAMSX.MSG").value_or("");
  std::size_t line = messages.find("Subject: ");
  ASSERT_NE(line, std::string::npos);
  EXPECT_EQ(messages.substr(line, 9 + subject.size() + 1), "Subject: " + subject + "\xE3");
  EXPECT_EQ(messages.substr(128 + 71, 25), subject.substr(0, 25));
}

// The quote holds the text the message screen shows: not the QWKE long-header lines it
// takes into the header, nor the network's control lines.
TEST_F(ReplyHeadersTest, TheQuoteLeavesOutTheLinesTheScreenHides) {
  packet("TEST.QWK", "message\nfrom: UTOPIAN GALT\nsubject: " + kLongSubject.substr(0, 25) +
                         "\ntext <<T\nSubject: " + kLongSubject +
                         "\n\x01MSGID: 1:2/3 4567\n@PID: Board 1.0\nHello there.\nT\n");
  std::string quote;
  watched.programs.effect = [&](const pc::ProgramRun&) { quote = work(reader::kReplyWorkFile); };
  open();
  answer(2);
  EXPECT_EQ(quote, "\r\nUG> Hello there.\r\n\r\n");
  std::vector<qwk::StoredReply> stored = qwk::ReplyFile(reader.packet.replyFile).replies();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].header.subject.substr(0, 25), kLongSubject.substr(0, 25));
}

// A file the packet brings under the records' name is not taken for them.
TEST_F(ReplyHeadersTest, RecordsThePacketBringsAreNotTheReplies) {
  packet("TEST.QWK", boardPacket(false) + "file TEST.HDR <<E\n[0]\nTo: Someone Else\nE\n");
  open();
  EXPECT_EQ(work("TEST.hdr"), "");
  answer(4);
  close();
  EXPECT_EQ(repHeaders().find(0x80)->to, "SYSOP");
}

}  // namespace
