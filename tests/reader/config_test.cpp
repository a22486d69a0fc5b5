#include "reader/shared/state/config.h"

#include <gtest/gtest.h>

#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "reader/zoravel/run/startup.h"
#include "support/headless.h"

namespace {

using testing_support::TempFolder;

reader::Config readText(const std::string& content) {
  TempFolder folder;
  folder.write("zoravel.cfg", content);
  return reader::readConfig();
}

TEST(ReadConfig, ItemsAsTheReaderKeepsThem) {
  reader::Config c = readText(
      "myedit -w 72, \"quoted\"\r\n"
      " NONE \r\n"
      "Jo Doe\r\n"
      "c:\\qwk\\mail\\\r\n"
      "n\r\n"
      "s\r\n"
      "1\r\n0\r\n5\r\n6\r\n7\r\n");
  EXPECT_EQ(c.editorCommand, "myedit -w 72, \"quoted\"");
  EXPECT_EQ(c.replyAppendFile, "NONE ");
  EXPECT_TRUE(c.noAppendFile);
  EXPECT_EQ(c.alias, "Jo Doe");
  EXPECT_EQ(c.packetDirectory, "c:/qwk/mail/");
  EXPECT_EQ(c.autoCycleSetting, reader::CycleSetting::kOn);
  EXPECT_EQ(c.headerSetting, reader::HeaderSetting::kSpoken);
  EXPECT_EQ(c.voiceLines, (std::vector<std::string>{"1", "0", "5", "6", "7"}));
}

// Files written before item 12 lack it: the language voices are then off, and so is
// anything but "1".
TEST(ReadConfig, TheLanguageVoicesAreOnOnlyWhenItem12SaysSo) {
  const std::string items = "vi\nNONE\na\nq/\nN\nS\n";
  struct Case {
    std::string rest;
    bool on;
  };
  for (const Case& c : {Case{"1\n0\n5\n5\n5\n", false},
                        {"1\n0\n5\n5\n5", false},
                        {"1\n0\n5\n5\n5\n1\n", true},
                        {"1\n0\n5\n5\n5\n 1 \r\n", true},
                        {"1\n0\n5\n5\n5\n0\n", false},
                        {"1\n0\n5\n5\n5\nY\n", false},
                        {"1\n0\n5\n1\n", false}}) {
    SCOPED_TRACE(c.rest);
    reader::Config cfg = readText(items + c.rest);
    EXPECT_EQ(cfg.languageVoices, c.on);
    EXPECT_EQ(cfg.headerSetting, reader::HeaderSetting::kSpoken);
  }
}

TEST(ReadConfig, ItemCases) {
  struct Case {
    const char* item2;
    const char* item3;
    const char* item4;
    bool noAppend;
    const char* appendFile;
    const char* alias;
    const char* directory;
  };
  const Case cases[] = {
      {"None", "alias", "./packets/", false, "None", "alias", "./packets/"},
      {"none", "mIxEd CaSe", ".\\packets\\", false, "none", "mIxEd CaSe", "./packets/"},
      {"NONE", "\"Smith, Jr\"", "./packets", true, "NONE", "Smith, Jr", "./packets/"},
      {"sig.txt", "a", "/home/Me/qwk/", false, "sig.txt", "a", "/home/Me/qwk/"},
      {"NONE x", "a", "q", false, "NONE x", "a", "q/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item2);
    reader::Config cfg = readText(std::string("vi\n") + c.item2 + "\n" + c.item3 + "\n" + c.item4 +
                                  "\nx\nl\n1\n0\n5\n5\n5\n");
    EXPECT_EQ(cfg.noAppendFile, c.noAppend);
    EXPECT_EQ(cfg.replyAppendFile, c.appendFile);
    EXPECT_EQ(cfg.alias, c.alias);
    EXPECT_EQ(cfg.packetDirectory, c.directory);
    EXPECT_EQ(cfg.autoCycleSetting, reader::CycleSetting::kAsk);
    EXPECT_EQ(cfg.headerSetting, reader::HeaderSetting::kSilent);
  }
}

// Two packet folders whose names differ only in case, named without a trailing "/": the
// packets of the one named are listed and found.
TEST(ReadConfig, ThePacketFolderIsTheOneWrittenEvenWithoutItsSlash) {
  TempFolder folder;
  folder.write("Mail/OLD.QWK", "old");
  folder.write("mail/NEW.QWK", "new");
  folder.write("zoravel.cfg", "vi\nNONE\na\nmail\nN\nS\n1\n0\n5\n5\n5\n");
  reader::Config cfg = reader::readConfig();
  std::string listed;
  for (const std::string& line : pc::files::dirListing(cfg.packetDirectory, "*.?w?"))
    listed += line + "\n";
  EXPECT_NE(listed.find("NEW      QWK"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("OLD"), std::string::npos) << listed;
  EXPECT_EQ(pc::files::readAll(pc::files::resolve(cfg.packetDirectory + "NEW.QWK")), "new");
}

TEST(ReadConfig, FatalErrors) {
  struct Case {
    const char* content;  // nullptr: no file
    const char* error;
  };
  for (Case c : {Case{nullptr, pc::kFileNotFound},
                 {"vi\nNONE\nalias\n./p/\nN\n", pc::kInputPastEnd},
                 {"", pc::kInputPastEnd}}) {
    TempFolder folder;
    if (c.content) folder.write("zoravel.cfg", c.content);
    try {
      reader::readConfig();
      ADD_FAILURE() << "no error for " << (c.content ? c.content : "a missing file");
    } catch (const pc::FileError& e) {
      EXPECT_EQ(e.name(), c.error);
      EXPECT_EQ(e.path(), "zoravel.cfg");
    }
  }
}

TEST(ReadConfig, SixItemsAreEnoughAndTheNameIgnoresCase) {
  TempFolder folder;
  folder.write("ZORAVEL.CFG", "vi\nNONE\nalias\n./p/\nN\nS");
  reader::Config c = reader::readConfig();
  EXPECT_EQ(c.headerSetting, reader::HeaderSetting::kSpoken);
  EXPECT_TRUE(c.voiceLines.empty());
}

TEST(CommandLine, OnlyTheWholeLineSlashSIsSilent) {
  struct Case {
    std::vector<const char*> argv;
    const char* line;
    bool silent;
  };
  const Case cases[] = {
      {{"zoravel"}, "", false},
      {{"zoravel", "/S"}, "/S", true},
      {{"zoravel", "/s"}, "/s", true},
      {{"zoravel", " /S"}, " /S", false},
      {{"zoravel", "/S", "X"}, "/S X", false},
      {{"zoravel", "/S "}, "/S ", false},
      {{"zoravel", "-s"}, "-s", false},
  };
  for (const Case& c : cases) {
    std::string line = reader::joinCommandLine(int(c.argv.size()), c.argv.data());
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(reader::isSilentCommandLine(line), c.silent) << '"' << line << '"';
  }
}

}  // namespace
