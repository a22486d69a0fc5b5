/*
 * Tests how a reader appends messages to a text capture file, pulls uuencoded lines out of
 * messages and decodes them, and prints a message. Most tests write a small packet, queue the keys
 * a user would press, run the capture, then compare the resulting files, screens and started
 * programs with exact expectations. The reader works on bare file names that resolve inside a
 * temporary folder, so state such as the binary file counter carries over between captures of one
 * test. Started programs are recorded, and a test that needs real decoded output installs an
 * effect that passes the decoder's command line to the system.
 */
#include "reader/zoravel/capture/capture.h"
#include "pc/product.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/files/files.h"
#include "pc/programs/posix_programs.h"
#include "pc/text/cp437.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/state/speech_program.h"
#include "reader/zoravel/capture/binary_file.h"
#include "support/headless.h"
#include "support/packets.h"
#include "support/watched.h"

namespace {

// Rule lines of a record, 80 bytes of one CP437 character each: kInfinity divides the header from
// the text, kTen closes the record. Counting kTen therefore counts records.
const std::string kTen = std::string(80, '\xF0');
const std::string kInfinity = std::string(80, '\xEC');

// Both `text` and `more` must consist of whole lines ending in a newline; otherwise END would not
// stand on a line of its own, or the next field would run into `more`.
std::string messageEntry(const std::string& subject, const std::string& text,
                         const std::string& more = "") {
  return "message\n  subject: " + subject + "\n" + more + "  text <<END\n" + text + "END\n";
}

// Members are built in the order declared, which matters here: the folder comes first and goes
// last, and `watched` must exist before `r` takes its machine.
class Capture : public ::testing::Test {
 protected:
  testing_support::TempFolder temp;
  testing_support::WatchedMachine watched;
  reader::Reader r{watched.machine(), "/S"};

  // Unpacks the messages; the current message is the one at `headerBlock`.
  void packet(const std::string& messages, long long headerBlock = 2) {
    testing_support::writePacketFiles("board: Capture Board\nconference 0 Main\n" + messages,
                                      "ZORAVEL$");
    // Set directly, as no message is opened on screen first. A capture starts from this block.
    r.state.message.currentHeaderBlock = headerBlock;
    r.packet.fileName = "TEST.QWK";
    watched.script.patience = 30;
  }
  void capture(const std::string& keys) {
    watched.script.type(keys);
    reader::captureMessages(r);
    // Keys left over mean that a prompt did not appear or the capture ended early, so each test's
    // key string also checks the number of questions asked.
    EXPECT_TRUE(watched.script.empty());
  }
  std::string captured() const { return temp.read("ZORAVEL.CAP"); }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    // Moving on by one byte would count overlapping matches. A kTen line still counts once, since
    // the 80 equal bytes are followed by a line end.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  }
};

TEST_F(Capture, EnterCapturesTheCurrentMessageAsARecordAppendedToTheFile) {
  packet(
      "message\n  number: 17\n  conference: 3\n  reference: 0\n  to: JOHN SMITH\n"
      "  from: JANE DOE\n  subject: Hello\n  text: Hello John.\n");
  temp.write("ZORAVEL.CAP", "earlier capture\r\n");
  capture("\rn");
  // The text with its line separator takes 12 of the block's 128 bytes. The 116 padding blanks are
  // kept and come out as a line of their own.
  const std::string text = "Hello John.\r\n" + std::string(128 - 12, ' ');
  // A reference of 0 is written as NONE, and what the file held before stays in front of the new
  // record.
  EXPECT_EQ(captured(),
            "earlier capture\r\n"
            " Date/Time: 01-21-94 @ 22:13             Message #: 17     \r\n"
            "        To: JOHN SMITH                   "
            "     From: JANE DOE                 \r\n"
            "Conference: 3                            Reference: NONE\r\n"
            "   Subject: Hello                                \r\n" +
                kInfinity + "\r\n" + text + "\r\n" + kTen + "\r\n");
  const auto& prompt = watched.atKey(0);
  EXPECT_EQ(prompt.row(23), "Total Number of Messages to capture (Enter = only this one)?");
  EXPECT_EQ(prompt.foreground(23, 1), 11);
  EXPECT_EQ(watched.atKey(1).row(23), "Is this a BINARY file (Y/N)?");
  // Afterwards the command bar is back.
  EXPECT_EQ(testing_support::rowText(watched.screen(), 24, 2, 10), "Ca(P)ture ");
}

TEST_F(Capture, ACountGoesOnInFileOrderWhateverThePassChoseAndStopsAtTheEnd) {
  // Header blocks are thus 2, 4, 6 and 8, and block 4 starts the capture at "second".
  packet(messageEntry("first", "one\n") + messageEntry("second", "two\n") +
             messageEntry("third", "three\n") + messageEntry("fourth", "four\n"),
         4);  // the second message: each takes a header block and one text block
  // A filter that matches none of these messages: were it applied, the count of 2 could not be
  // met.
  r.state.selection.toFilter = true;
  r.state.selection.toName = "NOBODY";
  capture("2\rN");
  EXPECT_EQ(count(captured(), kTen), 2);
  EXPECT_NE(captured().find("Subject: second"), std::string::npos);
  EXPECT_NE(captured().find("Subject: third"), std::string::npos);
  EXPECT_EQ(captured().find("Subject: first"), std::string::npos);

  std::filesystem::remove(temp.file("ZORAVEL.CAP"));
  // The current message is still the second, so only three messages remain to be captured,
  // whatever the count asks for.
  capture("99\rn");  // past the last message: the capture ends with the file
  EXPECT_EQ(count(captured(), kTen), 3);
  // 82 bytes are the closing rule of 80 and its line end.
  EXPECT_EQ(captured().substr(captured().size() - 82), kTen + "\r\n");
}

TEST_F(Capture, TextBlocksRunOnAndBlankOnesAreDropped) {
  std::string line(127, 'a');  // with its separator: exactly one block
  std::string last(60, 'b');   // its block padded with 67 blanks
  packet("message\n  subject: long\n  body: " + line + "\\xE3\n  body: \"" + std::string(128, ' ') +
         "\"\n  body: " + last + "\\xE3\n");
  capture("\rn");
  std::string record = captured();
  // Skips the rule's 80 bytes and its line end, to the first byte of text.
  std::size_t start = record.find(kInfinity) + 82;
  // 127 letters, a two-byte line end and 60 letters make 189 bytes: the second line follows
  // directly, with no trace of the blank block between them.
  EXPECT_EQ(record.substr(start, 129 + 60), line + "\r\n" + last);
  EXPECT_EQ(record.find(std::string(100, ' ')), std::string::npos);  // the blank block is gone
  EXPECT_NE(record.find(last + "\r\n" + std::string(67, ' ') + "\r\n" + kTen), std::string::npos);
}

TEST_F(Capture, TheSpeechEngineIsOutWhileMessagesAreWritten) {
  packet(messageEntry("one", "x\n"));
  // The fixture's reader is started with /S and runs no speech programs, so this test needs one
  // without it. packet() set the current block only in `r`, hence the separate assignment.
  reader::Reader speaking{watched.machine(), ""};
  speaking.state.message.currentHeaderBlock = 2;
  watched.script.type("\rn");
  reader::captureMessages(speaking);
  // The order counts: the remover runs before the engine is started again.
  ASSERT_EQ(watched.programs.runs.size(), 2u);
  EXPECT_EQ(watched.programs.runs[0].argv[0], pc::product::kSpeechEngineRemover);
  EXPECT_EQ(watched.programs.runs[1].argv[0], pc::product::kSpeechEngine);
}

// The last line begins with M, like a full data line of 45 bytes, but follows "end" and so must
// not be extracted.
const std::string kEncoded =
    "Here is the file you asked for.\n"
    "begin 644 HELLO.TXT\n"
    "M:&5L;&\\@=V]R;&0L('1H:7,@:7,@82!T97-T(&]F('1H92!D96-O9&5R('=I\n"
    ">=&@@;6]R92!T:&%N(#0U(&)Y=&5S(&EN(&ET(2$*\n"
    "`\n"
    "end\n"
    "Mind the short line above.\n";

TEST_F(Capture, BinaryCaptureNumbersItsFilesAndKeepsOnlyTheEncodedLines) {
  packet(messageEntry("binary", kEncoded));
  capture("\ryn");
  EXPECT_EQ(temp.read("zrvlkbin.001"),
            "begin 644 HELLO.TXT\r\n"
            "M:&5L;&\\@=V]R;&0L('1H:7,@:7,@82!T97-T(&]F('1H92!D96-O9&5R('=I\r\n"
            ">=&@@;6]R92!T:&%N(#0U(&)Y=&5S(&EN(&ET(2$*\r\n"
            "`\r\n"
            "end\r\n");
  // The counter stores the number for the next file, not the last one used, in a field of eight
  // characters.
  EXPECT_EQ(temp.read("zrvlbin.cnt"), " 2      ");
  EXPECT_EQ(watched.atKey(2).row(23),
            "Shall I AUTOMATICALLY decode this file using UUDECODE.EXE (y/N)?");
  EXPECT_TRUE(watched.programs.runs.empty());  // not decoded, and silent

  capture("\rYN");
  EXPECT_TRUE(pc::files::exists("zrvlkbin.002"));
  EXPECT_EQ(reader::nextBinaryNumber(), 3);

  // A number without the padding is read too, and the count goes on from it.
  temp.write("zrvlbin.cnt", "10");
  capture("\rYN");
  EXPECT_TRUE(pc::files::exists("zrvlkbin.010"));
  EXPECT_EQ(reader::nextBinaryNumber(), 11);
}

// A file encoded the way uuencode does it, 45 bytes to a line, zero bits as a backquote
// or (as the classic encoders write them) as a blank.
std::string uuencoded(const std::string& name, const std::string& bytes, char zero = '`') {
  // Six-bit values 1 to 63 become the characters from 33 to 95; only zero has two spellings.
  auto character = [zero](unsigned value) { return static_cast<char>(value ? value + 32 : zero); };
  std::string out = "begin 644 " + name + "\n";
  for (std::size_t at = 0; at < bytes.size(); at += 45) {
    std::string piece = bytes.substr(at, 45);
    // The line starts with its byte count: 45 gives 77, which is M. For 1043 bytes, 23 full lines
    // hold 1035 and the last one states 8.
    out += character(static_cast<unsigned>(piece.size()));
    // Three bytes become four characters. A short last group is filled with zero bytes, which the
    // line's count lets the decoder drop.
    for (std::size_t i = 0; i < piece.size(); i += 3) {
      unsigned char b[3] = {0, 0, 0};
      for (std::size_t k = 0; k < 3 && i + k < piece.size(); ++k)
        b[k] = static_cast<unsigned char>(piece[i + k]);
      out += character(b[0] >> 2);
      out += character(((b[0] & 3) << 4) | (b[1] >> 4));
      out += character(((b[1] & 15) << 2) | (b[2] >> 6));
      out += character(b[2] & 63);
    }
    out += "\n";
  }
  return out + zero + "\nend\n";
}

// A file sent in two messages: the second carries words of its own, one of them a line
// that begins with M, before the rest of the data. The decoded file is whole, and a size
// the encoding states that the result does not match is told.
TEST_F(Capture, APartedFileDecodesWholeAndItsStatedSizeIsChecked) {
  std::string bytes;
  // As 37 is odd, the sequence runs through all 256 byte values before it repeats.
  for (int i = 0; i < 1043; ++i) bytes += static_cast<char>((i * 37 + 11) % 256);
  const std::string encoded = uuencoded("DATA.BIN", bytes);
  // Cuts just after a line end, so no data line is split between the messages.
  const std::size_t cut = encoded.find('\n', encoded.size() / 2) + 1;
  for (const auto& [stated, notice] : std::vector<std::pair<std::string, bool>>{
           {"size 1043\n", false}, {"", false}, {"size 1051\n", true}}) {
    SCOPED_TRACE(stated);
    // The decoder's target avoids names already taken, so a file left by the previous round would
    // send the output to another name.
    std::filesystem::remove(temp.file("DATA.BIN"));
    packet(messageEntry("part 1", "Here it comes.\n" + encoded.substr(0, cut)) +
           messageEntry("part 2", "Mostly the rest of it, as promised.\n" + encoded.substr(cut) +
                                      stated + "Enjoy.\n"));
    // Only the decoder is really run; other programs are just recorded.
    watched.programs.effect = [](const pc::ProgramRun& run) {
      if (run.argv[0] == reader::kDecoder) pc::PosixPrograms().run(run.argv, run.output);
    };
    const std::size_t before = watched.keysTaken();
    capture("2\ryy");
    EXPECT_EQ(temp.read("DATA.BIN"), bytes);
    // The counter already points past the file just written.
    const std::string extracted = temp.read(reader::binaryFileName(reader::nextBinaryNumber() - 1));
    EXPECT_EQ(extracted.find("Mostly"), std::string::npos);
    // `encoded` does not include the size line, so equal counts show that it is left out of the
    // extracted file, along with the surrounding words.
    EXPECT_EQ(count(extracted, "\r\n"), count(encoded, "\n"));
    const testing_support::Shot* told =
        watched.firstShowing("DATA.BIN HAS 1043 BYTES, 1051 EXPECTED");
    EXPECT_EQ(told != nullptr, notice);
    // The four keys are 2, Enter, y and y, so the notice itself waits for none.
    EXPECT_EQ(watched.keysTaken() - before, 4u);
  }
}

// Bytes whose encoding ends many lines in zeros: with blanks for zeros, those lines end
// in blanks, which are data and no line end's padding.
std::string endingInZeros(std::size_t size) {
  std::string bytes;
  // The last 15 bytes of each full 45-byte line are zero, so its last 20 characters are all zero
  // characters.
  for (std::size_t i = 0; i < size; ++i)
    bytes += i % 45 >= 30 ? '\0' : static_cast<char>((i * 131 + 7) % 256);
  return bytes;
}

TEST_F(Capture, EveryDataLineDecodesWhicheverZeroTheEncoderWrote) {
  const std::string bytes = endingInZeros(15536);
  for (char zero : {' ', '`'}) {
    SCOPED_TRACE(std::string("zero as '") + zero + "'");
    std::filesystem::remove(temp.file("ZEROS.BIN"));
    const std::string encoded = uuencoded("ZEROS.BIN", bytes, zero);
    const std::size_t cut = encoded.find('\n', encoded.size() / 2) + 1;
    // The empty line opening part 2 must not pass for the zero-length line that ends the data,
    // which is a single blank when blanks stand for zero.
    packet(messageEntry("part 1", encoded.substr(0, cut)) +
           messageEntry("part 2", "\n" + encoded.substr(cut)));
    watched.programs.effect = [](const pc::ProgramRun& run) {
      if (run.argv[0] == reader::kDecoder) pc::PosixPrograms().run(run.argv, run.output);
    };
    capture("2\ryy");
    EXPECT_EQ(temp.read("ZEROS.BIN"), bytes);
    EXPECT_EQ(watched.firstShowing("EXPECTED"), nullptr);
  }
}

// Without a size line, the lines' own counts say how long the file is.
TEST_F(Capture, AFileShorterThanItsLinesSayIsTold) {
  const std::string bytes = endingInZeros(1000);
  packet(messageEntry("binary", uuencoded("CUT.BIN", bytes, ' ')));
  watched.programs.effect = [](const pc::ProgramRun& run) {
    if (run.argv[0] != reader::kDecoder) return;
    pc::PosixPrograms().run(run.argv, run.output);
    // argv[2] is the output name after "-o". The lines promise 22 times 45 plus 10, or 1000 bytes.
    std::filesystem::resize_file(run.argv[2], 900);  // a decoder that stopped early
  };
  capture("\ryy");
  EXPECT_NE(watched.firstShowing("CUT.BIN HAS 900 BYTES, 1000 EXPECTED"), nullptr);
}

TEST(BinaryCounter, MissingEmptyOrZeroMeansOne) {
  testing_support::TempFolder temp;
  EXPECT_EQ(reader::nextBinaryNumber(), 1);  // no file
  for (const auto& [record, number] : std::vector<std::pair<std::string, long long>>{
           {"", 1}, {" 0      ", 1}, {" 7      ", 7}, {std::string(8, '\0'), 1}}) {
    temp.write("zrvlbin.cnt", record);
    EXPECT_EQ(reader::nextBinaryNumber(), number) << record;
  }
  EXPECT_EQ(reader::binaryFileName(1), "zrvlkbin.001");
  EXPECT_EQ(reader::binaryFileName(10), "zrvlkbin.010");
  // Only the last three digits are used, so the name keeps a three-character extension and numbers
  // 1000 apart share a name.
  EXPECT_EQ(reader::binaryFileName(1234), "zrvlkbin.234");
}

TEST_F(Capture, AHostileBeginLineDecodesToAPlainNameHere) {
  // The message's file, as uuencode wrote it for a name that climbs out of the folder.
  const std::string encoded =
      "begin 755 ../../x\n"
      "M:&5L;&\\@=V]R;&0L('1H:7,@:7,@82!T97-T(&]F('1H92!D96-O9&5R('=I\n"
      "`\n"
      "end\n";
  packet(messageEntry("evil", encoded));
  watched.programs.effect = [](const pc::ProgramRun& run) {
    if (run.argv[0] == reader::kDecoder) pc::PosixPrograms().run(run.argv, run.output);
  };
  capture("\ryy");
  ASSERT_EQ(watched.programs.runs.size(), 1u);
  // The "-o" option makes uudecode write to the given name instead of the path in its input, and
  // that name is the path's last component.
  EXPECT_EQ(watched.programs.runs[0].argv,
            (std::vector<std::string>{"uudecode", "-o", "x", "ZORAVEL$/decode.tmp"}));
  EXPECT_EQ(temp.read("x").substr(0, 20), "hello world, this is");
  // Where ../../x would have landed, seen from the temporary folder.
  EXPECT_FALSE(std::filesystem::exists(temp.path().parent_path().parent_path() / "x"));
  // The mode 755 from the begin line is not carried over to the file.
  EXPECT_EQ(std::filesystem::status(temp.file("x")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0644));
  EXPECT_FALSE(pc::files::exists("ZORAVEL$/decode.tmp"));
  // A name already taken is never replaced.
  temp.write("y", "mine");
  // The capture above left both zrvlkbin.001 and a file x, so the number is appended to the name.
  EXPECT_EQ(reader::decodedFileName("zrvlkbin.001", 1), "x.1");
  temp.write("z.txt", "begin 644 /etc/y\n");
  EXPECT_EQ(reader::decodedFileName("z.txt", 7), "y.1");
  temp.write("z.txt", "begin 644 ..\n");
  // Nothing usable remains of "..", so the name is made up from the number alone.
  EXPECT_EQ(reader::decodedFileName("z.txt", 7), "zrvldec.007");
}

// A file the programs read as their own (loaded as code, or taken for settings) is never
// planted, and a link to nowhere counts as a taken name: nothing is written through it.
TEST(DecodedFileName, NeverTakesAProgramsOwnNameNorALink) {
  testing_support::TempFolder temp;
  for (std::string name : {"CTTS.DRV", "ctts.drv", "ZORAVEL.CFG", "zoravel.cc", "mailrun.cfg",
                           "bass", "TREBLE", "zrvlbin.cnt", "zoravel$"}) {
    temp.write("z.txt", "begin 644 ../" + name + "\n");
    // None of these files exists in the folder, so the suffix comes from the name itself, in
    // either case of letters.
    EXPECT_EQ(reader::decodedFileName("z.txt", 1), name + ".1");
  }
  // An existence check that follows links would report this name as free, so the link itself has
  // to be looked at.
  std::filesystem::create_symlink(temp.file("nowhere"), temp.file("x"));
  temp.write("z.txt", "begin 644 x\n");
  EXPECT_EQ(reader::decodedFileName("z.txt", 1), "x.1");
}

TEST_F(Capture, PrintSendsTheHeaderLinesTheTextAndAFormFeed) {
  packet(
      "message\n  number: 5\n  conference: 12\n  reference: 4\n  to: JOHN SMITH\n"
      "  from: JANE DOE\n  subject: Printed\n  text <<END\nfirst line\nsecond line\nEND\n");
  reader::printMessage(r);
  ASSERT_EQ(watched.printer.jobs.size(), 1u);
  const std::vector<std::string> expected = {
      "",
      "",
      "ORLANDA SOFTWARE'S ZORAVEL",
      "",
      "BBS Name: Capture Board",
      "QWK Packet Name: TEST.QWK",
      "",
      "      Date: 01-21-94                          Time: 22:13",
      "        To: JOHN SMITH                        From: JANE DOE                 ",
      "Conference: 12                           Reference: 4       ",
      "   Subject: Printed                              ",
      kInfinity,
      "first line",
      "second line",
      std::string(128 - 23, ' '),
      kTen};
  EXPECT_EQ(watched.printer.jobs[0], expected);
}

}  // namespace
