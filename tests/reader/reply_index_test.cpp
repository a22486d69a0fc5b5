// The reply index on the headless machine: the list of stored replies page by page, a reply
// deleted or edited again, a reply packet from a board's own tests, and damaged files.
#include "reader/rindex/reply_index.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "packet_fixture.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "qwk/reply_file.h"
#include "reader/replymod/reply_writer.h"
#include "reader/shared/workfiles/reply_list.h"
#include "reader/zoravel/run/reply_links.h"

namespace {

using testing_support::PacketTest;
using namespace pc::scan;

const std::string kReplies = "ZORAVEL$/TEST.msg";
const std::string kWork = "ZORAVEL$/zoravel.rep";

std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A list line as the index shows it: number, status, TO, FROM, the subject's first 19.
std::string listRow(int n, const std::string& to, const std::string& from,
                    const std::string& subject) {
  std::string row = pad(" " + std::to_string(n), 7) + "  " + pad(to, 25) + " " + pad(from, 25) +
                    " " + subject.substr(0, 19);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// A header block whose block count field says `count`.
std::string headerClaiming(const std::string& count) {
  std::string h = pad("", 128);
  h.replace(116, 6, pad(count, 6));
  return h;
}

class ReplyIndexTest : public PacketTest {
 protected:
  ReplyIndexTest() {
    reader.packet.baseName = "TEST";
    reader.packet.boardId = "TEST";
    reader.packet.replyFile = kReplies;
    reader.config.editorCommand = "ed";
    reader.config.noAppendFile = true;
    folder.write(kReplies, pad("TEST", 128));
    folder.write("ZORAVEL$/conf.lst", " 5 \r\nMAIN\r\n");
  }

  // Stores a reply to `to` whose text is `lines` lines.
  void reply(const std::string& to, int lines = 1, const std::string& reference = "") {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += to + " line " + std::to_string(i) + "\r\n";
    folder.write(kWork, text);
    reader::ReplyMessage m;
    m.fields = {' ', "5", to, "MARY JONES", "About " + to, reference};
    m.tagline = "OLD TAG";
    reader::writeReply(kReplies, kWork, m, counter, watched.clock);
    pc::files::removeFile(kWork);
  }
  void replies(int count) {
    for (int i = 1; i <= count; ++i) reply("TO " + std::to_string(i));
  }
  std::string file() const { return folder.read(kReplies); }
  std::string blocks(const std::string& f, long long first, long long count) const {
    return f.substr(static_cast<std::size_t>(first - 1) * 128,
                    static_cast<std::size_t>(count) * 128);
  }
  void visit() { reader::replyIndex(reader); }
  void key(int scan) { watched.script.special(scan); }
  void type(const std::string& text) { watched.script.type(text); }

  reader::ReplyCounter counter;
};

TEST_F(ReplyIndexTest, TheIndexRecord) {
  reply("JOHN SMITH", 1, "1234   ");
  std::vector<qwk::StoredReply> r = qwk::ReplyFile(kReplies).replies();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(reader::replyIndexRecord(r[0], 1), " " + pad(" 2", 7) + pad(" 5", 6) + pad(" 1", 7) +
                                                   pad("JOHN SMITH", 25) + pad("MARY JONES", 25) +
                                                   pad("About JOHN SMITH", 37));
}

TEST_F(ReplyIndexTest, PagesOfTen) {
  struct Case {
    int count;
    std::string keyLine;
  } cases[] = {
      {10, "<Space Bar> Relist ■ <ENTER> Edit ■ <F9> Delete ■ <Q>uit Index"},
      {11, "<Dn Arrow> Next Msg ■ <ENTER> Edit ■ <F9> Delete ■ <Q>uit Index"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    folder.write(kReplies, pad("TEST", 128));
    replies(c.count);
    type("q");
    visit();
    const testing_support::Shot& page = watched.atKey(watched.keysTaken() - 1);
    EXPECT_EQ(page.row(23), pad("", 7) + c.keyLine);
    EXPECT_EQ(page.foreground(23, 9), 4);
    EXPECT_EQ(page.text(11, 2, 7), "REPLIES");
    EXPECT_EQ(page.row(12), "NUM      TO                        FROM                      SUBJECT");
    EXPECT_EQ(page.background(12, 80), 4);
    EXPECT_EQ(page.row(14), listRow(2, "TO 2", "MARY JONES", "About TO 2"));
    EXPECT_EQ(page.foreground(14, 1), 8);
    EXPECT_EQ(page.row(22), listRow(10, "TO 10", "MARY JONES", "About TO 10"));
    // The first row is highlighted.
    EXPECT_EQ(page.background(13, 1), 3);
    EXPECT_FALSE(std::filesystem::exists("ZORAVEL$/REPLY.lst"));
  }
}

TEST_F(ReplyIndexTest, EscLeavesAsQDoes) {
  replies(2);
  type("\x1b");
  visit();
  EXPECT_EQ(watched.keysTaken(), 1u);
  EXPECT_FALSE(std::filesystem::exists("ZORAVEL$/REPLY.lst"));
}

TEST_F(ReplyIndexTest, TheEleventhOnThePageAfter) {
  replies(11);
  for (int i = 0; i < 9; ++i) key(kDown);
  key(kDown);  // on row 22: the next page
  key(kDown);  // nothing below the eleventh
  type(" ");   // at the end: the first page again
  key(kUp);    // on row 13
  type("q");
  visit();
  const testing_support::Shot& second = watched.atKey(10);
  EXPECT_EQ(second.row(13), listRow(11, "TO 11", "MARY JONES", "About TO 11"));
  EXPECT_EQ(second.row(14), "");
  EXPECT_EQ(second.text(23, 9, 9), "Space Bar");
  EXPECT_EQ(watched.atKey(13).row(13), listRow(1, "TO 1", "MARY JONES", "About TO 1"));
  EXPECT_EQ(watched.refusalBeeps(), 2);
}

TEST_F(ReplyIndexTest, DeletingTheOnlyReply) {
  reply("JOHN SMITH");
  key(kF9);
  visit();
  EXPECT_EQ(file(), pad("TEST", 128));
  const testing_support::Shot* deleting = watched.firstShowing("**** DELETING ****");
  ASSERT_NE(deleting, nullptr);
  EXPECT_EQ(deleting->text(13, 62, 19), "**** DELETING **** ");
  EXPECT_EQ(deleting->foreground(13, 62), 12);
  EXPECT_EQ(deleting->foreground(13, 10), 4);
  EXPECT_EQ(deleting->background(13, 10), 0);
  EXPECT_EQ(reader.packet.nextReplyBlock, 2);

  visit();
  const testing_support::Shot* none = watched.firstShowing("No REPLIES Found");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->text(17, 32, 16), "No REPLIES Found");
  EXPECT_EQ(none->foreground(17, 32), 4);
}

TEST_F(ReplyIndexTest, DeletingTheMiddleOfThreeKeepsTheOthersByteForByte) {
  reply("ONE", 1);
  reply("TWO", 200);  // two parts
  reply("THREE", 3);
  std::string before = file();
  std::vector<qwk::StoredReply> r = qwk::ReplyFile(kReplies).replies();
  ASSERT_EQ(r.size(), 4u);
  key(kDown);
  key(kF9);  // the first part of TWO
  visit();
  std::string expected = blocks(before, 1, 1) + blocks(before, r[0].headerBlock, r[0].blocks) +
                         blocks(before, r[2].headerBlock, r[2].blocks) +
                         blocks(before, r[3].headerBlock, r[3].blocks);
  EXPECT_EQ(file(), expected);
}

TEST_F(ReplyIndexTest, EditingMovesTheReplyToTheEnd) {
  reply("ONE", 2, "1234   ");
  reply("TWO", 1);
  std::string work;
  watched.programs.effect = [&](const pc::ProgramRun&) {
    work = folder.read(kWork);
    pc::files::append(kWork, "added\r\n");
  };
  type("\r");  // edit ONE
  key(kF10);
  key(kF10);
  visit();
  EXPECT_EQ(work, "ONE line 1\r\nONE line 2\r\n");
  std::vector<qwk::StoredReply> r = qwk::ReplyFile(kReplies).replies();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].header.to, pad("TWO", 25));
  EXPECT_EQ(r[0].headerBlock, 2);
  EXPECT_EQ(r[1].header.to, pad("ONE", 25));
  EXPECT_EQ(r[1].header.reference, pad("1234", 8));
  EXPECT_EQ(r[1].header.subject, pad("About ONE", 37));
  std::string f = file();
  std::string text = blocks(f, r[1].headerBlock + 1, r[1].blocks - 1);
  EXPECT_TRUE(
      text.starts_with("ONE line 1\xE3ONE line 2\xE3"
                       "added\xE3---\xE3 \xFE ZORAVEL 4.0 \xFE "))
      << text;
  EXPECT_EQ(text.find("OLD TAG"), std::string::npos);
  EXPECT_FALSE(pc::files::exists(kWork));
  EXPECT_FALSE(pc::files::exists("ZORAVEL$/zoravel.tmp"));
  EXPECT_EQ(reader.packet.nextReplyBlock, static_cast<long long>(f.size() / 128) + 1);
}

// Another reader stored the reference right-aligned in its 8 bytes: editing the reply
// keeps the field exactly, whichever way it is aligned.
TEST_F(ReplyIndexTest, EditingKeepsTheStoredReferenceFieldExactly) {
  for (const std::string field : {"    1234", "1234    ", "12345678"}) {
    SCOPED_TRACE(field);
    folder.write(kReplies, pad("TEST", 128));
    reply("ONE", 1, "1");
    std::string f = file();
    constexpr std::size_t kReferenceAt = 128 + 108;
    f.replace(kReferenceAt, 8, field);
    folder.write(kReplies, f);
    type("\r");
    key(kF10);
    key(kF10);
    type("Q");
    visit();
    std::vector<qwk::StoredReply> r = qwk::ReplyFile(kReplies).replies();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].header.reference, field);
  }
}

TEST_F(ReplyIndexTest, EditingAPartKeepsItsLinks) {
  reply("LONG", 130);
  std::string work;
  watched.programs.effect = [&](const pc::ProgramRun&) { work = folder.read(kWork); };
  type("\r");
  key(kF10);
  key(kF9);  // abandoned on the second pass: the file stays as it was
  std::string before = file();
  visit();
  // The editor sees the three closing guillemets in UTF-8.
  EXPECT_TRUE(
      work.ends_with("LONG line 128\r\nContinued Next Message \xC2\xBB\xC2\xBB\xC2\xBB\r\n"))
      << work;
  EXPECT_EQ(file(), before);
}

TEST_F(ReplyIndexTest, AReplyPacketFromABoardsTests) {
  std::string rep = testing_support::corpusPath("vision-3-bbs/vision3/VISION3.REP");
  pc::archive::extract(rep, "ZORAVEL$", [](std::string_view) {});
  reader.packet.baseName = "VISION3";
  reader.packet.replyFile = "ZORAVEL$/VISION3.msg";
  type("q");
  visit();
  const testing_support::Shot& shown = watched.atKey(0);
  EXPECT_EQ(shown.row(13), listRow(1, "SysOp", "TestUser", "Re: Welcome"));
  EXPECT_EQ(shown.row(14), "");
}

TEST_F(ReplyIndexTest, DamagedReplyFilesListWhatIsSound) {
  reply("ONE");
  reply("TWO");
  std::string sound = file();
  struct Case {
    const char* what;
    std::string file;
    int listed;
  } cases[] = {
      {"a block count of 0 after the first", sound + headerClaiming("0") + pad("", 128), 2},
      {"a block count that is not a number", sound + headerClaiming("abc") + pad("", 128), 2},
      {"a block count past the end", sound + headerClaiming("9") + pad("", 128), 2},
      {"a partial block at the end", sound + "xyz", 2},
      {"nothing but block 1 and a stray byte", pad("TEST", 128) + "z", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.write(kReplies, c.file);
    EXPECT_EQ(qwk::ReplyFile(kReplies).replies().size(), static_cast<std::size_t>(c.listed));
    type("q");
    visit();
  }
}

TEST_F(ReplyIndexTest, TheSpeechEngineStaysResidentForIt) {
  reader::Reader speaking(watched.machine(), "");
  speaking.packet = reader.packet;
  reader::connectReplies(speaking.screens);
  speaking.screens.replyIndex(speaking);
  EXPECT_EQ(watched.programs.runs, std::vector<pc::ProgramRun>{});
  EXPECT_TRUE(speaking.state.replies.repliesWritten);
}

}  // namespace
