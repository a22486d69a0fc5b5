// The message editor on the headless machine: the answer quoted, the field screen and its
// keys, the conference chooser, the outside editor, the message and its copies stored.
#include "reader/replymod/message_editor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "packet_fixture.h"
#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "pc/text/user_text.h"
#include "qwk/header.h"
#include "qwk/reply_file.h"
#include "reader/mainmenu/carbon_copy_file.h"
#include "reader/replymod/work_file.h"
#include "reader/shared/widgets/conference_chooser.h"
#include "reader/shared/widgets/field_input.h"
#include "reader/zoravel/packet/open_packet.h"

namespace {

using testing_support::PacketTest;
using namespace pc::scan;

const char* kPacket =
    "user: MARY JONES\n"
    "conference 5 MAIN\n"
    "conference 7 SECOND\n"
    "message\nconference: 5\nnumber: 1234\nfrom: JOHN SMITH\nto: MARY JONES\n"
    "subject: Lunch plans\ntext <<END\nShall we meet at noon?\nSee you.\nEND\n"
    "message\nconference: 7\nnumber: 77\nfrom: SYSOP\nto: ALL\nsubject: Rules\n"
    "text <<END\nBe nice.\n---\n \xFE ZORAVEL 4.0 \xFE Stolen goods\nEND\n";

const std::string kWork = "ZORAVEL$/zoravel.rep";
const std::string kEditorCommand = "myeditor --wide";

std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string repeated(const std::string& glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

// Keys as a script takes them: a special key whole, a text key by key.
void script(pc::ScriptedKeys& keys, const std::vector<std::string>& script) {
  for (const std::string& k : script) {
    if (k.size() == 2 && k[0] == '\0')
      keys.key(k);
    else
      keys.type(k);
  }
}

class EditorTest : public PacketTest {
 protected:
  EditorTest() {
    packet("TEST.QWK", kPacket);
    reader.packet = reader::openPacket(reader, "TEST.QWK");
    reader.config.editorCommand = kEditorCommand;
    reader.config.noAppendFile = true;
    watched.programs.effect = [this](const pc::ProgramRun&) {
      ++editorRuns;
      workSeenByEditor = folder.read(kWork);
      pc::files::append(kWork, editorAdds);
    };
  }

  void key(int scan) { watched.script.special(scan); }
  void type(const std::string& text) { watched.script.type(text); }

  reader::EditorEnd answer(long long headerBlock) {
    reader.state.message.currentHeaderBlock = headerBlock;
    reader::createWorkFileIfMissing(kWork);
    return reader::messageEditor(reader, reader::EditorMode::kReply);
  }
  reader::EditorEnd newMessage() {
    reader::createWorkFileIfMissing(kWork);
    return reader::messageEditor(reader, reader::EditorMode::kNewMessage);
  }
  // A new message to conference 5, TO "X", SUBJECT "S", edited once and saved.
  void writeNewMessage() {
    type("5\rX\r");  // the Enter goes on to FROM
    key(kDown);
    type("S\r");
    key(kF10);
    key(kF10);
    newMessage();
  }
  std::vector<qwk::StoredReply> stored() const {
    return qwk::ReplyFile(reader.packet.replyFile).replies();
  }
  std::string storedText(const qwk::StoredReply& r) const {
    std::string file = folder.read(pc::files::resolve(reader.packet.replyFile));
    return file.substr(static_cast<std::size_t>(r.headerBlock) * 128,
                       static_cast<std::size_t>(r.blocks - 1) * 128);
  }

  int editorRuns = 0;
  std::string workSeenByEditor;
  std::string editorAdds = "My answer.\r\n";
};

TEST_F(EditorTest, AnswerQuotesTheMessageWithTheSendersInitials) {
  struct Case {
    long long block;
    std::string quoted;
  } cases[] = {
      {2, "\r\nJS> Shall we meet at noon?\r\nJS> See you.\r\n\r\n"},
      // The editor sees the block glyph as UTF-8.
      {4,
       "\r\nSY> Be nice.\r\nSY> ---\r\nSY>  \xE2\x96\xA0 ZORAVEL 4.0 \xE2\x96\xA0 Stolen "
       "goods\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    key(kF10);  // first pass
    key(kF10);  // second pass
    EXPECT_EQ(answer(c.block), reader::EditorEnd::kStored);
    EXPECT_EQ(workSeenByEditor, c.quoted);
  }
  EXPECT_EQ(
      watched.programs.runs[0].argv,
      (std::vector<std::string>{"/bin/sh", "-c", kEditorCommand + " 'ZORAVEL$/zoravel.rep'"}));
  EXPECT_FALSE(pc::files::exists(kWork));
}

TEST_F(EditorTest, AnswerTakesItsDefaultsFromTheAnsweredMessage) {
  key(kF10);
  key(kF10);
  answer(2);
  std::vector<qwk::StoredReply> r = stored();
  ASSERT_EQ(r.size(), 1u);
  const qwk::Header& h = r[0].header;
  EXPECT_EQ(h.to, pad("JOHN SMITH", 25));
  EXPECT_EQ(h.from, pad("MARY JONES", 25));
  EXPECT_EQ(h.subject, pad("Lunch plans", 37));
  EXPECT_EQ(h.number, pad("5", 7));
  EXPECT_EQ(h.reference, pad("1234", 8));
  EXPECT_EQ(h.status, ' ');
  std::string text = storedText(r[0]);
  EXPECT_TRUE(
      text.starts_with("\xE3JS> Shall we meet at noon?\xE3JS> See you.\xE3\xE3My answer.\xE3---"))
      << text;
  // The field screen showed the defaults, TO padded to its width.
  const testing_support::Shot& first = watched.atKey(0);
  EXPECT_EQ(first.text(14, 17, 25), pad("JOHN SMITH", 25));
  EXPECT_EQ(first.text(18, 20, 6), pad("5", 6));
  EXPECT_EQ(first.text(18, 63, 3), "NO ");
}

TEST_F(EditorTest, TheFieldScreen) {
  key(kF10);
  key(kF10);
  answer(2);
  const testing_support::Shot& pass1 = watched.atKey(0);
  const testing_support::Shot& pass2 = watched.atKey(1);
  EXPECT_EQ(pass1.text(13, 5, 73), "╔" + repeated("═", 71) + "╗");
  EXPECT_EQ(pass1.text(14, 5, 73), "║       TO: " + pad("JOHN SMITH", 25) +
                                       "               * ZORAVEL * " + pad("", 8) + "║");
  EXPECT_EQ(pass1.foreground(14, 57), 1);
  EXPECT_EQ(pass1.text(16, 5, 73), "║  SUBJECT: " + pad("Lunch plans", 37) + pad("", 23) + "║");
  EXPECT_EQ(pass1.text(18, 5, 73),
            "║  CONFERENCE: 5                                 PRIVATE: NO            ║");
  EXPECT_EQ(pass1.text(15, 55, 14), "(555) 555-0134");
  EXPECT_EQ(pass1.text(22, 5, 73),
            "║   <UP/DN ARROW / <┘> NEXT ■ <F9> Abort ■ <F10> ACCEPT  <F2> TAGLINES  ║");
  EXPECT_EQ(pass1.foreground(22, 10), 4);
  EXPECT_EQ(pass1.foreground(22, 26), 0);
  EXPECT_EQ(pass1.text(23, 5, 3), "╚══");
  EXPECT_EQ(pass2.text(23, 5, 73),
            "╚══════════════════<F1> Redit═════════<F3> Carbon Copy══════════════════╝");
  // Values in 0 on 11, the current field (TO) in 11 on 0, PRIVATE in 15 on 4.
  EXPECT_EQ(pass1.background(15, 17), 3);
  EXPECT_EQ(pass1.foreground(14, 17), 11);
  EXPECT_EQ(pass1.background(14, 17), 0);
  EXPECT_EQ(pass1.foreground(18, 63), 15);
  EXPECT_EQ(pass1.background(18, 63), 4);
}

TEST_F(EditorTest, NewMessageInAConferenceTypedWithLetters) {
  type("5X\r");  // the conference chooser
  type("al");
  key(kDown);  // the arrow ends the input, padded; TO stays the field
  key(kDown);
  key(kDown);
  type("Hi\r");
  key(kF10);
  key(kF10);
  EXPECT_EQ(newMessage(), reader::EditorEnd::kStored);
  const testing_support::Shot* chooser = watched.firstShowing("Conference <#> Or <ENTER> For More");
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->text(12, 1, 28), " 5 MAIN" + pad("", 13) + " 7 SECON");
  std::vector<qwk::StoredReply> r = stored();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].header.number, pad("5X", 7));
  EXPECT_EQ(r[0].header.conference, 5);
  EXPECT_EQ(r[0].header.to, pad("AL", 25));
  EXPECT_EQ(r[0].header.subject, pad("HI", 37));
  EXPECT_EQ(r[0].header.reference, pad("", 8));
}

// The Enter that ends a typed field goes on to the next one, so name, Enter, Enter and
// words fill TO and SUBJECT and keep FROM; after answering a private message, a new
// message starts public.
TEST_F(EditorTest, EnterAfterTypingGoesOnAndANewMessageStartsPublic) {
  reader.state.message.currentPrivate = true;
  type("5\r");
  type("bob\r");
  type("\r");
  type("Hi there\r");
  key(kF10);
  key(kF10);
  EXPECT_EQ(newMessage(), reader::EditorEnd::kStored);
  std::vector<qwk::StoredReply> r = stored();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].header.to, pad("BOB", 25));
  EXPECT_EQ(r[0].header.from, pad(reader.packet.userName, 25));
  EXPECT_EQ(r[0].header.subject, pad("HI THERE", 37));
  EXPECT_EQ(r[0].header.status, ' ');
}

TEST_F(EditorTest, TheChooserRefusesAConferenceThatIsNotANumber) {
  type("X5\r5\r");
  key(kF9);
  EXPECT_EQ(newMessage(), reader::EditorEnd::kAbandoned);
  const testing_support::Shot* refused = watched.firstShowing("Conferences MUST be numeric!");
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->text(16, 26, 28), "Conferences MUST be numeric!");
  EXPECT_EQ(refused->foreground(16, 26), 4);
  EXPECT_TRUE(stored().empty());
  EXPECT_FALSE(pc::files::exists(kWork));
}

TEST_F(EditorTest, AcceptWantsEveryFieldFilled) {
  type("5\r");
  key(kF10);    // TO is empty
  type("bob");  // ends the notice's pause and starts TO
  key(kRight);  // padded
  key(kF10);    // SUBJECT is empty
  type(" ");    // a subject of blanks counts as filled
  key(kRight);
  key(kF10);
  key(kF10);
  EXPECT_EQ(newMessage(), reader::EditorEnd::kStored);
  const testing_support::Shot* notice = watched.firstShowing("ALL FIELDS MUST HAVE INFORMATION!");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(16, 24, 33), "ALL FIELDS MUST HAVE INFORMATION!");
  EXPECT_EQ(notice->foreground(16, 24), 4);
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].header.to, pad("BOB", 25));
}

TEST_F(EditorTest, F1OnTheFirstPassSkipsTheCheck) {
  type("5\r");
  key(kF1);  // TO and SUBJECT are empty
  key(kF9);
  EXPECT_EQ(newMessage(), reader::EditorEnd::kAbandoned);
  EXPECT_EQ(editorRuns, 1);
  EXPECT_EQ(watched.firstShowing("ALL FIELDS MUST HAVE INFORMATION!"), nullptr);
  EXPECT_TRUE(stored().empty());
  EXPECT_FALSE(pc::files::exists(kWork));
}

TEST_F(EditorTest, F1OnTheSecondPassEditsAgain) {
  key(kF10);
  key(kF1);
  key(kF10);
  answer(2);
  EXPECT_EQ(editorRuns, 2);
  EXPECT_NE(storedText(stored()[0]).find("My answer.\xE3My answer.\xE3"), std::string::npos);
}

TEST_F(EditorTest, AnEmptyWorkFileStoresOnlyTheTagLine) {
  editorAdds = "";
  writeNewMessage();
  std::vector<qwk::StoredReply> r = stored();
  ASSERT_EQ(r.size(), 1u);
  std::string text = storedText(r[0]);
  EXPECT_TRUE(text.starts_with("---\xE3 \xFE ZORAVEL 4.0 \xFE ")) << text;
  EXPECT_EQ(r[0].blocks, 2);
}

bool validUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();)
    if (!pc::nextUtf8(text, at)) return false;
  return true;
}

// The outside editor works in the user's UTF-8: every CP437 character of the work file
// reaches it as UTF-8 and comes back as the same byte; what the user types comes back as
// CP437, with look-alikes and "?", one line for each line typed.
TEST_F(EditorTest, TheEditorSeesAndGivesUtf8) {
  std::string everyCharacter;  // but the line ends, the end-of-file mark and the separator
  for (int b = 1; b < 256; ++b)
    if (b != '\n' && b != '\r' && b != 0x1A && b != 0xE3) everyCharacter += static_cast<char>(b);
  pc::files::writeAll(kWork, everyCharacter + "\r\n");
  editorAdds =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x80\x9C"
      "aus\xE2\x80\x9D K\xC3\xB6ln \xE2\x80\x94 "
      "\xC3\xA7"
      "a va\xE2\x80\xA6\r\n"
      "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\xE4\xB8\x96\xE7\x95\x8C\r\n"
      "\xCF\x80 r\xC2\xB2 S\xC3\xA3o\n";
  writeNewMessage();
  EXPECT_TRUE(validUtf8(workSeenByEditor));
  EXPECT_EQ(workSeenByEditor, pc::cp437ToUser(everyCharacter, pc::Charset::kUtf8) + "\r\n");
  std::vector<qwk::StoredReply> r = stored();
  ASSERT_EQ(r.size(), 1u);
  std::string text = storedText(r[0]);
  std::string typed =
      "Gr\x81\xE1"
      "e \"aus\" K\x94ln - \x87"
      "a va...\xE3"
      "???????\xE3"
      "pi r\xFD Sao\xE3---\xE3";
  EXPECT_TRUE(text.starts_with(everyCharacter + "\xE3" + typed)) << text;
}

// Outside a UTF-8 locale the editor gets the letters of its own character set.
TEST_F(EditorTest, TheEditorOfALatin1Locale) {
  watched.machine().setUserCharset(pc::Charset::kLatin1);
  pc::files::writeAll(kWork, "Caf\x82 \xC9\r\n");
  editorAdds = "na\xEFve \xE3\r\n";
  writeNewMessage();
  EXPECT_EQ(workSeenByEditor, "Caf\xE9 +\r\n");
  std::string text = storedText(stored().at(0));
  EXPECT_TRUE(text.starts_with("Caf\x82 +\xE3na\x8Bve a\xE3")) << text;
}

TEST_F(EditorTest, PrivateTogglesAndTheTaglineCanBeStolenOrTyped) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    char status;
    std::string tagline;
  } cases[] = {
      {"steal", {pc::specialKey(kF2), "s"}, ' ', "Stolen goods"},
      {"type", {pc::specialKey(kF2), "t", "my own line\r"}, ' ', "my own line"},
      {"private",
       {pc::specialKey(kDown), pc::specialKey(kDown), pc::specialKey(kDown), pc::specialKey(kDown),
        " "},
       '*',
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::files::writeAll(reader.packet.replyFile, pad("TEST", 128));
    reader.state.message.currentPrivate = false;
    script(watched.script, c.keys);
    key(kF10);
    key(kF10);
    answer(4);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].header.status, c.status);
    EXPECT_EQ(reader.state.message.currentPrivate, c.status == qwk::kPrivateStatus);
    if (!c.tagline.empty()) {
      std::string tail = "\xFE ZORAVEL 4.0 \xFE " + c.tagline + "\xE3";
      EXPECT_NE(storedText(stored()[0]).find(tail), std::string::npos);
    }
  }
}

TEST_F(EditorTest, CarbonCopiesForTheMarkedNames) {
  pc::files::writeAll(reader::kCarbonCopyFile,
                      reader::carbonCopyRecord(1, "ann", "7", "SECOND") +
                          reader::carbonCopyRecord(2, "bob", "9", "<INVALID>") +
                          reader::carbonCopyRecord(3, std::string(20, 'c'), "7", "SECOND"));
  reader::markCarbonCopy(reader::kCarbonCopyFile, 1, '*');
  reader::markCarbonCopy(reader::kCarbonCopyFile, 3, '*');
  struct Case {
    const char* what;
    int listKey;  // F1 sends the copies, Q none
    std::vector<std::string> to;
  } cases[] = {
      {"F1", kF1, {"JOHN SMITH", "ANN", std::string(20, 'C')}},
      {"Q", 0, {"JOHN SMITH"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::files::writeAll(reader.packet.replyFile, pad("TEST", 128));
    key(kF10);
    key(kF3);
    if (c.listKey)
      key(c.listKey);
    else
      type("q");
    answer(2);
    std::vector<qwk::StoredReply> r = stored();
    ASSERT_EQ(r.size(), c.to.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].header.to, pad(c.to[i], 25));
      EXPECT_EQ(r[i].header.conference, i == 0 ? 5 : 7);
      EXPECT_EQ(r[i].header.logicalNumber, i);
      EXPECT_EQ(storedText(r[i]), storedText(r[0]));
    }
  }
}

TEST(FieldInput, ReplacesTheValueAndEndsAsTheKeysSay) {
  using reader::WhenFull;
  struct Case {
    const char* what;
    std::string first;
    std::vector<std::string> keys;
    int width;
    std::string result;
    WhenFull whenFull = WhenFull::kEnds;
    int beeps = 0;
  } cases[] = {
      {"Enter ends with the text typed", "a", {"b", "\r"}, 37, "ab"},
      {"an arrow pads to the width",
       "A",
       {"B", pc::specialKey(kRight)},
       37,
       "AB" + std::string(35, ' ')},
      {"full, it ends by itself", "x", {std::string(24, 'y')}, 25, "x" + std::string(24, 'y')},
      {"full, what follows is refused with a beep and the start kept",
       "x",
       {std::string(24, 'y') + "zz\r"},
       25,
       "x" + std::string(24, 'y'),
       WhenFull::kRefusesMore,
       2},
      {"full, Backspace still takes off the last character",
       "x",
       {std::string(24, 'y') + "z\bw\r"},
       25,
       "x" + std::string(23, 'y') + "w",
       WhenFull::kRefusesMore,
       1},
      {"Backspace takes off the last character", "a", {"bc\b\bd\r"}, 25, "ad"},
      {"Backspace with nothing typed does nothing", "\b", {"\b", "z\r"}, 25, "z"},
      {"special keys other than arrows are ignored", "q", {pc::specialKey(63), "\r"}, 25, "q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::WatchedMachine m;
    script(m.script, c.keys);
    reader::TypedField typed =
        reader::typeIntoField(m.machine(), 14, 17, c.width, c.first, c.whenFull);
    EXPECT_EQ(typed.text, c.result);
    EXPECT_EQ(typed.endedByEnter, c.keys.back().ends_with("\r"));
    EXPECT_EQ(testing_support::rowText(m.screen(), 14, 17, static_cast<int>(c.result.size())),
              c.result);
    EXPECT_EQ(m.refusalBeeps(), c.beeps);
  }
}

}  // namespace

namespace {

// The conference chooser pages through a long conference list.
TEST(ConferenceChooser, TenRowsOfFourAPage) {
  testing_support::TempFolder folder;
  std::string list;
  for (int n = 1; n <= 45; ++n)
    list += " " + std::to_string(n) + " \r\nCONF " + std::to_string(n) + "\r\n";
  folder.write("conf.lst", list);
  testing_support::WatchedMachine watched;
  watched.script.type("\r\r12\r");  // the second page, the first again, then 12
  EXPECT_EQ(reader::chooseConference(watched.machine(), "conf.lst", reader::ChooserBanner::kDrawn),
            "12");
  const testing_support::Shot& first = watched.atKey(0);
  EXPECT_EQ(first.text(12, 1, 10), " 1 CONF 1 ");
  EXPECT_EQ(first.text(12, 61, 9), " 4 CONF 4");
  EXPECT_EQ(first.text(21, 61, 11), " 40 CONF 40");
  EXPECT_EQ(first.row(22), "");
  EXPECT_EQ(first.text(23, 24, 34), "Conference <#> Or <ENTER> For More");
  EXPECT_EQ(first.foreground(23, 36), 4);
  EXPECT_EQ(first.foreground(23, 24), 8);
  const testing_support::Shot& second = watched.atKey(1);
  EXPECT_EQ(second.text(12, 1, 11), " 41 CONF 41");
  EXPECT_EQ(second.row(14), "");
  EXPECT_EQ(watched.atKey(2).text(12, 1, 10), " 1 CONF 1 ");
}

// The file added to every message is the user's setting: one others may change adds
// nothing, and the line under the banner says which file and why.
TEST_F(EditorTest, AnAppendFileOthersMayChangeAddsNothingAndIsNamed) {
  reader.config.noAppendFile = false;
  reader.config.replyAppendFile = "sig.txt";
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "group-writable" : "the user's own");
    folder.write("sig.txt", "-- Pat, planted?\r\n");
    std::filesystem::permissions(
        folder.file("sig.txt"), std::filesystem::perms::group_write,
        open ? std::filesystem::perm_options::add : std::filesystem::perm_options::remove);
    writeNewMessage();
    std::string text = storedText(stored().back());
    EXPECT_EQ(text.find("-- Pat, planted?") != std::string::npos, !open) << text;
    EXPECT_EQ(watched.firstShowing("sig.txt not used: others may change it") != nullptr, open);
  }
}

}  // namespace
