#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/text/cp437.h"
#include "reader/voicefil/speech_cleanup.h"
#include "reader/zoravel/speech/talk_file_speech.h"

namespace {

struct SpokenCase {
  const char* what;
  std::string line;
  std::string talk;  // what goes into the talk file, CP437
};

// Each line alone, at the start of a message's body.
const SpokenCase kSpokenCases[] = {
    {"accented letters reach the engine",
     "Saludos desde Espa\xA4"
     "a, ni\xA4o",
     "saludos desde espa\xA4"
     "a, ni\xA4o\r\n"},
    {"the Windows apostrophe between small letters is one",
     "We don\x92t, \x92"
     "AR",
     "we don't, \x92"
     "ar\r\n"},
    {"tear line is not said", "--- Mystic BBS v1.12", ""},
    {"a bare tear line neither", "---", ""},
    {"a rule of dashes alone is left out", "----------", ""},
    {"origin said by the board's name", " * Origin: Harbor Lights BBS (1:234/5)",
     "origin, harbor lights b b s\r\n"},
    {"routing lines are not said", "SEEN-BY: 1/2 3/4 5/6", ""},
    {"kludge lines are not said", "\x01MSGID: 1:234/5 12345678", ""},
    {"at-sign kludges are not said", "@MSGID: 1:234/5 12345678", ""},
    {"colour-code lines are still not said", "@X1FHello there", ""},
    {"colour codes later in a line are dropped", "Hello @X1Fthere", "hello there\r\n"},
    {"an e-mail address is one unit", "Write to bob.smith@example.com, please",
     "write to bob dot smith at example dot com, please\r\n"},
    {"an address quoting a reply is said",
     "bob@example.com wrote:", "bob at example dot com wrote:\r\n"},
    {"a name quoting a reply is said",
     "On Monday, Bob Smith wrote:", "on monday, bob smith wrote:\r\n"},
    {"an address in brackets keeps them out of the address", "Bob <bob@example.com>",
     "bob bob at example dot com\r\n"},
    {"a web address is said by its kind and host", "See https://www.example.com/x?y=1 now.",
     "see web address www dot example dot com now.\r\n"},
    {"a bare www link", "Visit www.example.org.", "visit web address www dot example dot org.\r\n"},
    {"a telnet address with its port, one unit", "telnet://ricksbbs.synchro.net:23",
     "telnet address ricks b b s dot synchro dot net port 23\r\n"},
    {"ftp and gopher addresses say their kind",
     "ftp://files.example.com:21 gopher://gopher.example.org/1/",
     "ftp address files dot example dot com port 21 gopher address gopher dot example dot "
     "org\r\n"},
    {"a hash is said as a number", "Room #5", "room number 5\r\n"},
    {"an at sign that is no address is a blank as before", "meet @ noon", "meet noon\r\n"},
};

TEST(SpeechCleanup, SaysMailLinesAsAListenerNeedsThem) {
  for (const SpokenCase& c : kSpokenCases) {
    SCOPED_TRACE(c.what);
    bool quoted = false;
    reader::voicefil::CleanupState cleanup;
    EXPECT_EQ(pc::cp437ToUtf8(reader::talkLines(c.line, quoted, cleanup)), pc::cp437ToUtf8(c.talk));
  }
}

// A host named without a scheme is one unit only when it ends in a real top-level domain,
// so a sentence run on after its full stop still ends there.
const SpokenCase kHostCases[] = {
    {"a bare host", "Call example.org today", "call example dot org today\r\n"},
    {"its full stop ends the sentence", "Visit msx.org. Then", "visit msx dot org.\r\n then\r\n"},
    {"in capitals, with a country's domain", "SEE MY-HOST.CO.UK", "see my-host dot co dot uk\r\n"},
    {"with a path it is a link", "Files at ftp.example.com/pub.",
     "files at link ftp dot example dot com.\r\n"},
    {"a telnet address keeps its port", "Telnet board.example.net:2323 (telnet)",
     "telnet board dot example dot net port 2323 telnet\r\n"},
    {"a sentence run on", "It ended.The next", "it ended.\r\nthe next\r\n"},
    {"a sentence run on into a country's code", "It ended.It began", "it ended.\r\nit began\r\n"},
    {"a decimal number", "Version 3.5 out", "version 3 5 out\r\n"},
    {"abbreviations", "e.g. U.S.A. too", "e.\r\ng.\r\n u.\r\ns.\r\na.\r\n too\r\n"},
    {"a file name", "Read readme.txt first", "read readme.\r\ntxt first\r\n"},
    {"a colon that is no port", "At example.com:here", "at example.\r\ncom:here\r\n"},
};

TEST(SpeechCleanup, SaysABareHostAsOneUnitOnlyWhenItEndsInADomain) {
  for (const SpokenCase& c : kHostCases) {
    SCOPED_TRACE(c.what);
    bool quoted = false;
    reader::voicefil::CleanupState cleanup;
    EXPECT_EQ(pc::cp437ToUtf8(reader::talkLines(c.line, quoted, cleanup)), pc::cp437ToUtf8(c.talk));
  }
}

struct BlockCase {
  const char* what;
  std::vector<std::string> lines;
  std::string talk;
};

const std::string kDataLine = "M" + std::string(60, '!');  // 45 bytes of data

const BlockCase kBlockCases[] = {
    {"a uuencoded file is summarised at its end",
     {"Here it is:", "begin 644 photo.jpg", kDataLine, kDataLine, "#86)C", "`", "end", "Bye"},
     "here it is:\r\nencoded file, 4 lines\r\nbye\r\n"},
    {"an encoded file cut short is summarised where text starts again",
     {"begin 600 a.zip", kDataLine, "That was it."},
     "encoded file, 1 line\r\nthat was it.\r\n"},
    {"\"begin\" in plain text is text", {"begin 64 bits", "end"}, "begin 64 bits\r\nend\r\n"},
    {"a picture in characters is said by its size where the text goes on",
     {"Look:", "  /\\_/\\  ", " (=^.^=) ", " /|___|\\ ", "\xC9\xCD\xCD\xCD\xBB", "Nice cat"},
     "look:\r\npicture, 4 lines\r\nnice cat\r\n"},
    {"a rule between paragraphs is left out",
     {"One.", "=-=-=-=-=-=-=-", "Two."},
     "one.\r\ntwo.\r\n"},
};

TEST(SpeechCleanup, SummarisesEncodedFiles) {
  for (const BlockCase& c : kBlockCases) {
    SCOPED_TRACE(c.what);
    bool quoted = false;
    reader::voicefil::CleanupState cleanup;
    std::string talk;
    for (const std::string& line : c.lines) talk += reader::talkLines(line, quoted, cleanup);
    EXPECT_EQ(talk, c.talk);
  }
}

}  // namespace
