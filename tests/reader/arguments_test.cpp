// The reader's command line and where it works: the folder of zoravel.cfg, else the
// user's configuration folder, and a packet named on the command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "pc/archive/archive.h"
#include "pc/files/file_error.h"
#include "pc/files/user_folders.h"
#include "pc/text/text_sink.h"
#include "reader/shared/state/config.h"
#include "reader/zoravel/run/arguments.h"
#include "reader/zoravel/run/mail_folder.h"
#include "support/config_text.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

TEST(ReaderArguments, SilentSwitchPacketAndDemoOrAnAnswerAtOnce) {
  struct Case {
    std::vector<std::string> args;
    bool silent;
    bool demo;
    std::string packet;
    std::optional<int> endWith;
    std::string out;  // a part of what is written to standard output
    std::string err;  // a part of what is written to standard error
  };
  const Case cases[] = {
      {{}, false, false, "", std::nullopt, "", ""},
      {{"/S"}, true, false, "", std::nullopt, "", ""},
      {{"/s"}, true, false, "", std::nullopt, "", ""},
      {{"--silent"}, true, false, "", std::nullopt, "", ""},
      {{"/S", "BOARD.QWK"}, true, false, "BOARD.QWK", std::nullopt, "", ""},
      {{"/home/pat/BOARD.QWK"}, false, false, "/home/pat/BOARD.QWK", std::nullopt, "", ""},
      {{"--demo", "/S"}, true, true, "", std::nullopt, "", ""},
      {{"--help"}, false, false, "", 0, "Usage: zoravel", ""},
      {{"/S", "--version"}, false, false, "", 0, "zoravel 4.0\n", ""},
      {{"-s"}, false, false, "", 2, "", "zoravel: unknown argument: -s"},
      {{"A.QWK", "B.QWK"}, false, false, "", 2, "", "one packet at a time: B.QWK"},
      {{"--demo", "A.QWK"}, false, false, "", 2, "", "--demo opens the demo packet"},
  };
  for (const Case& c : cases) {
    pc::TextSink out, err;
    reader::Arguments a = reader::readArguments(c.args, out, err);
    EXPECT_FALSE(a.forget);
    std::string shown = testing::PrintToString(c.args);
    EXPECT_EQ(a.endWith, c.endWith) << shown;
    EXPECT_NE(out.kept().find(c.out), std::string::npos) << shown << out.kept();
    EXPECT_NE(err.kept().find(c.err), std::string::npos) << shown << err.kept();
    if (c.endWith) continue;
    EXPECT_EQ(a.silent, c.silent) << shown;
    EXPECT_EQ(a.demo, c.demo) << shown;
    EXPECT_EQ(a.packet, c.packet) << shown;
    EXPECT_EQ(reader::runCommandLine(a), c.silent ? "/S" : "") << shown;
  }
}

// --forget takes a board's ID (in capitals) or --all, and goes alone.
TEST(ReaderArguments, ForgetABoardOrAllOfTheKeptMail) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> forget;
    std::string err;
  } cases[] = {
      {{"--forget", "homebbs"}, "HOMEBBS", ""},
      {{"--forget", "--all"}, "", ""},
      {{"--forget"}, std::nullopt, "--forget needs a board's ID or --all"},
      {{"--forget", "-x"}, std::nullopt, "--forget needs a board's ID or --all"},
      {{"--forget", "HOMEBBS", "A.QWK"}, std::nullopt, "--forget goes alone"},
      {{"/S", "--forget", "HOMEBBS"}, std::nullopt, "--forget goes alone"},
  };
  for (const Case& c : cases) {
    pc::TextSink out, err;
    reader::Arguments a = reader::readArguments(c.args, out, err);
    std::string shown = testing::PrintToString(c.args);
    EXPECT_EQ(a.endWith.has_value(), !c.err.empty()) << shown;
    if (!c.err.empty()) {
      EXPECT_NE(err.kept().find(c.err), std::string::npos) << shown << err.kept();
      continue;
    }
    EXPECT_EQ(a.forget, c.forget) << shown;
  }
}

// A home of its own for each test; the variables come back as they were.
class MailFolder : public testing::Test {
 protected:
  MailFolder() {
    keep("HOME");
    keep("XDG_CONFIG_HOME");
    keep("XDG_STATE_HOME");
    fs::create_directories(folder.path() / "home");
    fs::create_directories(folder.path() / "elsewhere");
    setenv("HOME", folder.file("home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_STATE_HOME");
  }
  ~MailFolder() override {
    for (const auto& [name, value] : kept)
      value ? (void)setenv(name.c_str(), value->c_str(), 1) : (void)unsetenv(name.c_str());
  }

  void keep(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    kept.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

  testing_support::TempFolder folder;
  std::vector<std::pair<std::string, std::optional<std::string>>> kept;
};

// With the user's configuration, the reader works in the user's state folder (its work
// folder and captures are no configuration) and reads its settings where they are.
TEST_F(MailFolder, TheCurrentFolderFirstThenTheUsersConfigurationFolder) {
  const std::string config =
      testing_support::configText({.editor = "nano", .alias = "Pat", .packets = "./packets/"});
  folder.write("home/.config/zoravel/zoravel.cfg", config);
  folder.write("here/ZORAVEL.CFG",
               testing_support::configText({.alias = "Pat", .packets = "qwk/"}));
  fs::current_path(folder.path() / "here");
  pc::TextSink err;
  ASSERT_TRUE(reader::enterMailFolder(err));
  EXPECT_EQ(fs::current_path(), folder.path() / "here") << "a zoravel.cfg here is used here";
  EXPECT_EQ(pc::user_folders::settingsPath("ZORAVEL.CC"), "ZORAVEL.CC");
  EXPECT_EQ(reader::readSettingsConfig().packetDirectory, "qwk/");

  fs::current_path(folder.path() / "elsewhere");
  ASSERT_TRUE(reader::enterMailFolder(err));
  EXPECT_EQ(fs::current_path(), folder.path() / "home/.local/state/zoravel");
  EXPECT_EQ(fs::status(fs::current_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  const std::string settings = folder.file("home/.config/zoravel");
  EXPECT_EQ(pc::user_folders::settingsPath("ZORAVEL.CC"), settings + "/ZORAVEL.CC");
  EXPECT_EQ(reader::readSettingsConfig().packetDirectory, settings + "/packets/")
      << "the packet folder the user named stays where it is";

  folder.write("xdg/zoravel/zoravel.cfg", config);
  setenv("XDG_CONFIG_HOME", folder.file("xdg").c_str(), 1);
  setenv("XDG_STATE_HOME", folder.file("state").c_str(), 1);
  fs::current_path(folder.path() / "elsewhere");
  ASSERT_TRUE(reader::enterMailFolder(err));
  EXPECT_EQ(fs::current_path(), folder.path() / "state/zoravel");
  EXPECT_EQ(reader::readSettingsConfig().packetDirectory, folder.file("xdg/zoravel") + "/packets/");
  EXPECT_EQ(err.kept(), "");
}

TEST_F(MailFolder, WithoutAnyConfigurationTwoLinesSayWhatIsMissingAndWhatMakesIt) {
  fs::current_path(folder.path() / "elsewhere");
  pc::TextSink err;
  EXPECT_FALSE(reader::enterMailFolder(err));
  std::string config = (folder.path() / "home/.config/zoravel").string();
  EXPECT_EQ(err.kept(), "ZORAVEL: no zoravel.cfg in " + (folder.path() / "elsewhere").string() +
                            " nor in " + config + ".\nRun instaro in your mail folder to make " +
                            "one, or instaro --user for " + config + ".\n");
  EXPECT_EQ(fs::current_path(), folder.path() / "elsewhere");
}

// A ZIP archive holding the two files every packet has, and `content` beside them.
void writePacket(const fs::path& path, const std::string& content,
                 std::vector<std::string> names = {"CONTROL.DAT", "messages.dat"}) {
  fs::create_directories(path.parent_path());
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& name : names) entries.emplace_back(name, content);
  pc::archive::create(path.string(), entries);
}

TEST_F(MailFolder, AGivenPacketIsOpenedWhereItIsOrCopiedInAndSaidSo) {
  fs::current_path(folder.path());
  writePacket(folder.path() / "packets/BOARD.QWK", "in place");
  writePacket(folder.path() / "packets/long board name.qwk", "long");
  writePacket(folder.path() / "elsewhere/NEW.QWK", "fetched");
  const std::string fetched = folder.read("elsewhere/NEW.QWK");
  pc::TextSink note;
  EXPECT_EQ(reader::placeGivenPacket(folder.file("packets/board.qwk"), "./PACKETS/", note),
            "BOARD.QWK");
  EXPECT_EQ(
      reader::placeGivenPacket(folder.file("packets/long board name.qwk"), "./PACKETS/", note),
      "LONGBO~1.QWK")
      << "named as the list names it";
  EXPECT_EQ(note.kept(), "");

  EXPECT_EQ(reader::placeGivenPacket(folder.file("elsewhere/NEW.QWK"), "./PACKETS/", note),
            "NEW.QWK");
  EXPECT_EQ(folder.read("packets/NEW.QWK"), fetched);
  EXPECT_EQ(folder.read("elsewhere/NEW.QWK"), fetched) << "a copy, the original stays";
  EXPECT_NE(
      note.kept().find("copied " + folder.file("elsewhere/NEW.QWK") + " into the packet folder"),
      std::string::npos)
      << note.kept();
}

TEST_F(MailFolder, AGivenPacketThatCannotBeOpenedIsRefusedAndNothingIsOverwritten) {
  fs::current_path(folder.path());
  folder.write("packets/BOARD.QWK", "the one in the folder");
  writePacket(folder.path() / "elsewhere/BOARD.QWK", "another");
  folder.write("elsewhere/notes.txt", "text");
  pc::TextSink note;
  EXPECT_THROW(reader::placeGivenPacket(folder.file("elsewhere/BOARD.QWK"), "./packets/", note),
               reader::PacketRefused);
  EXPECT_EQ(folder.read("packets/BOARD.QWK"), "the one in the folder");
  EXPECT_THROW(reader::placeGivenPacket(folder.file("elsewhere/notes.txt"), "./packets/", note),
               reader::PacketRefused);
  EXPECT_THROW(reader::placeGivenPacket(folder.file("elsewhere/GONE.QWK"), "./packets/", note),
               pc::FileError);
  EXPECT_THROW(reader::placeGivenPacket(folder.file("elsewhere/BOARD.QWK"), "./missing/", note),
               reader::PacketRefused);
  EXPECT_EQ(note.kept(), "");
}

// Nothing that could not be opened as a packet is copied into the packet folder.
TEST_F(MailFolder, AGivenFileThatIsNoPacketIsRefusedBeforeItIsCopied) {
  fs::current_path(folder.path());
  fs::create_directories(folder.path() / "packets");
  folder.write("elsewhere/TEXT.QWK", "This is a text file, not an archive.\r\n");
  writePacket(folder.path() / "elsewhere/NOMSG.QWK", "x", {"CONTROL.DAT", "DOOR.ID"});
  writePacket(folder.path() / "elsewhere/NOCTL.QWK", "x", {"MESSAGES.DAT"});
  struct Case {
    const char* file;
    const char* why;
  } cases[] = {{"TEXT.QWK", "not a ZIP archive"},
               {"NOMSG.QWK", "it holds no MESSAGES.DAT"},
               {"NOCTL.QWK", "it holds no CONTROL.DAT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = folder.file(std::string("elsewhere/") + c.file);
    pc::TextSink note;
    try {
      reader::placeGivenPacket(path, "./packets/", note);
      ADD_FAILURE() << "placed";
    } catch (const reader::PacketRefused& e) {
      EXPECT_EQ(std::string(e.what()), path + " is not a QWK packet: " + c.why);
    }
    EXPECT_EQ(note.kept(), "");
  }
  EXPECT_TRUE(fs::is_empty(folder.path() / "packets"));
}

}  // namespace
