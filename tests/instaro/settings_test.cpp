// The file the set-up writes, and the defaults it takes from a file already there.
#include <gtest/gtest.h>

#include "instaro/settings.h"
#include "reader/shared/state/config.h"
#include "support/headless.h"

namespace {

using instaro::Settings;

Settings sample() {
  Settings s;
  s.editorCommand = "nano -r 72";
  s.replyAppendFile = "sig.txt";
  s.alias = "Sparky";
  s.packetDirectory = "./packets/";
  s.autoCycle = 'N';
  s.headers = 'L';
  s.tone = 1;
  s.volume = 9;
  s.pitch = 0;
  s.speed = 3;
  return s;
}

void expectSame(const Settings& a, const Settings& b) {
  EXPECT_EQ(a.editorCommand, b.editorCommand);
  EXPECT_EQ(a.replyAppendFile, b.replyAppendFile);
  EXPECT_EQ(a.alias, b.alias);
  EXPECT_EQ(a.packetDirectory, b.packetDirectory);
  EXPECT_EQ(a.autoCycle, b.autoCycle);
  EXPECT_EQ(a.headers, b.headers);
  EXPECT_EQ(a.tone, b.tone);
  EXPECT_EQ(a.volume, b.volume);
  EXPECT_EQ(a.pitch, b.pitch);
  EXPECT_EQ(a.speed, b.speed);
  EXPECT_EQ(a.languageVoices, b.languageVoices);
  EXPECT_EQ(a.speechOutput, b.speechOutput);
  EXPECT_EQ(a.screenReaderMode, b.screenReaderMode);
  EXPECT_EQ(a.speech, b.speech);
  EXPECT_EQ(a.utf8Boards, b.utf8Boards);
  EXPECT_EQ(a.keepMail, b.keepMail);
}

TEST(ConfigText, IsTheElevenItemsOnePerLineWithTheFirstVoiceValueOne) {
  EXPECT_EQ(instaro::configText(sample()),
            "nano -r 72\nsig.txt\nSparky\n./packets/\nN\nL\n1\n1\n9\n0\n3\n");
}

TEST(ConfigText, ReadsBackInTheReaderAsWrittenEvenWithCommas) {
  testing_support::TempFolder folder;
  Settings s = sample();
  s.editorCommand = "emacs -nw, --no-splash";  // item 1 is a whole line
  s.alias = "Rivers, Pat";
  s.packetDirectory = "/home/pat/mail, old/";
  folder.write("zoravel.cfg", instaro::configText(s));

  reader::Config c = reader::readConfig(folder.file("zoravel.cfg"));
  EXPECT_EQ(c.editorCommand, "emacs -nw, --no-splash");
  EXPECT_EQ(c.replyAppendFile, "sig.txt");
  EXPECT_EQ(c.alias, "Rivers, Pat");
  EXPECT_EQ(c.packetDirectory, "/home/pat/mail, old/");
  EXPECT_EQ(c.autoCycleSetting, reader::CycleSetting::kOn);
  EXPECT_EQ(c.headerSetting, reader::HeaderSetting::kSilent);
  EXPECT_EQ(c.voiceLines, (std::vector<std::string>{"1", "1", "9", "0", "3"}));
  expectSame(instaro::withExistingValues(instaro::configText(s), Settings{}), s);
}

// The speech items as the reader takes them, item 12 written as off before them.
TEST(ConfigText, TheSpeechItemsReadBackInTheReader) {
  testing_support::TempFolder folder;
  for (int output : {1, 2}) {
    Settings s = sample();
    s.speechOutput = output;
    s.speech = 'L';
    std::string text = instaro::configText(s);
    EXPECT_TRUE(text.ends_with("\n3\n0\n" + std::to_string(output) + "\n0\nL\n")) << text;
    folder.write("zoravel.cfg", text);
    reader::Config c = reader::readConfig(folder.file("zoravel.cfg"));
    EXPECT_FALSE(c.languageVoices);
    EXPECT_EQ(c.speech.output, pc::speech_choice::Output::kDispatcher);
    EXPECT_EQ(c.speech.ownVoiceValues, output == 2);
    EXPECT_FALSE(c.screenReaderMode);
    EXPECT_TRUE(c.silentSpeech);
    expectSame(instaro::withExistingValues(text, Settings{}), s);
  }
}

// Item 16 as the reader takes it: the boards that take answers in UTF-8.
TEST(ConfigText, TheUtf8BoardsReadBackInTheReader) {
  testing_support::TempFolder folder;
  Settings s = sample();
  s.utf8Boards = instaro::utf8BoardsItem(" hispamsx,Vision3 ");
  std::string text = instaro::configText(s);
  EXPECT_TRUE(text.ends_with("\n0\n0\n0\nS\nHISPAMSX VISION3\n")) << text;
  folder.write("zoravel.cfg", text);
  reader::Config c = reader::readConfig(folder.file("zoravel.cfg"));
  EXPECT_TRUE(c.takesUtf8("hispamsx"));
  EXPECT_TRUE(c.takesUtf8("VISION3"));
  EXPECT_FALSE(c.takesUtf8("OTHER"));
  expectSame(instaro::withExistingValues(text, Settings{}), s);
  s.utf8Boards = instaro::utf8BoardsItem("");
  EXPECT_EQ(s.utf8Boards, "0");
  folder.write("zoravel.cfg", instaro::configText(s));
  EXPECT_TRUE(reader::readConfig(folder.file("zoravel.cfg")).utf8Boards.empty());
}

TEST(DefaultSettings, EditorIsTheFirstInstalledOfVisualEditorSensibleEditorNanoVi) {
  struct Case {
    const char* visual;
    const char* editor;
    std::vector<std::string> installed;
    const char* offered;
  };
  const std::vector<std::string> all = {"code", "emacs", "sensible-editor", "nano", "vi"};
  const Case cases[] = {
      {"code -w", "emacs", all, "code -w"},
      {"", "emacs -nw", all, "emacs -nw"},
      {"  ", "  ", all, "sensible-editor"},
      {"gone", "missing", {"nano", "vi"}, "nano"},  // set but not installed: passed over
      {"", "", {"vi"}, "vi"},
      {"", "", {}, "vi"},
  };
  for (const Case& c : cases) {
    Settings s = instaro::defaultSettings(
        {.visualVariable = c.visual,
         .editorVariable = c.editor,
         .installed =
             [&](const std::string& p) {
               return std::find(c.installed.begin(), c.installed.end(), p) != c.installed.end();
             },
         .loginName = "pat"});
    EXPECT_EQ(s.editorCommand, c.offered)
        << "VISUAL='" << c.visual << "' EDITOR='" << c.editor << "'";
    EXPECT_EQ(s.alias, "pat");
  }
  EXPECT_EQ(instaro::configText(instaro::defaultSettings({.loginName = "pat"})),
            "vi\nNONE\npat\n./packets/\nA\nA\n1\n0\n5\n5\n5\n");
}

TEST(ExistingValues, ReplaceTheDefaultsWhereTheyMeanSomethingToTheQuestion) {
  struct Case {
    const char* file;
    const char* expected;  // the file written from the defaults that result
  };
  const Case cases[] = {
      // Every item taken; letters in small case count as capitals.
      {"joe\r\nNONE\r\nSparky\r\nC:\\QWK\\\r\nn\r\ns\r\n1\r\n1\r\n7\r\n2\r\n8\r\n",
       "joe\nNONE\nSparky\nC:\\QWK\\\nN\nS\n1\n1\n7\n2\n8\n"},
      // The reader's language voices are kept as they are set.
      {"vi\nNONE\nPat\n./p/\nN\nS\n1\n0\n5\n5\n5\n1\n",
       "vi\nNONE\nPat\n./p/\nN\nS\n1\n0\n5\n5\n5\n1\n"},
      {"vi\nNONE\nPat\n./p/\nN\nS\n1\n0\n5\n5\n5\n0\n",
       "vi\nNONE\nPat\n./p/\nN\nS\n1\n0\n5\n5\n5\n"},
      // Settings that make the reader ask stay "ask"; a tone other than 0 is treble.
      {"vi\nNONE\nPat\n./p/\nX\n?\n1\n3\n5\n5\n5\n", "vi\nNONE\nPat\n./p/\nA\nA\n1\n1\n5\n5\n5\n"},
      // Values the questions cannot offer fall back to the defaults.
      {"vi\nNONE\nPat\n./p/\nF\nL\n1\n0\n12\n4.5\n-1\n",
       "vi\nNONE\nPat\n./p/\nF\nL\n1\n0\n5\n5\n5\n"},
      // A short file keeps the defaults for what is missing; blank items too.
      {"vi\n \nPat\n", "vi\nNONE\nPat\n./packets/\nA\nA\n1\n0\n5\n5\n5\n"},
      {"", "nano\nNONE\nme\n./packets/\nA\nA\n1\n0\n5\n5\n5\n"},
      // An item in quotation marks is taken without them.
      {"vi\n\"a,b.txt\"\nPat\n", "vi\n\"a,b.txt\"\nPat\n./packets/\nA\nA\n1\n0\n5\n5\n5\n"},
  };
  Settings defaults =
      instaro::defaultSettings({.editorVariable = "nano",
                                .installed = [](const std::string&) { return true; },
                                .loginName = "me"});
  for (const Case& c : cases)
    EXPECT_EQ(instaro::configText(instaro::withExistingValues(c.file, defaults)), c.expected)
        << "file: " << c.file;
}

}  // namespace
