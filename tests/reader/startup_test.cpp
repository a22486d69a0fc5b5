#include "reader/zoravel/run/startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "pc/files/file_error.h"
#include "reader/shared/state/speech_program.h"
#include "reader/zoravel/run/run.h"
#include "support/config_text.h"
#include "support/headless.h"

namespace {

using testing_support::CellsAre;
using testing_support::HeadlessMachine;
using testing_support::TempFolder;
using testing_support::TextAt;

const std::string kConfig =
    testing_support::configText({.packets = "./packets/", .autoCycle = "X", .headers = "X"});

bool isDirectory(const TempFolder& folder, const std::string& name) {
  return std::filesystem::is_directory(folder.path() / name);
}

TEST(StartUp, BannerCreatingLineAndWorkDirectory) {
  TempFolder folder;
  folder.write("zoravel.cfg", kConfig);
  HeadlessMachine hm;
  reader::Reader r(hm.machine(), "");
  reader::startUp(r);
  pc::Screen& s = hm.screen();
  EXPECT_TRUE(CellsAre(s, 11, 1, 80, 219, 1, 11));
  EXPECT_TRUE(TextAt(s, 17, 20, "CREATING TEMPORARY DIRECTORY: ", 8, 7));
  EXPECT_TRUE(TextAt(s, 17, 50, ".\\ZORAVEL$", 1, 7));
  EXPECT_TRUE(CellsAre(s, 12, 1, 80, ' ', 1, 7));
  EXPECT_TRUE(CellsAre(s, 24, 1, 80, ' ', 1, 7));
  EXPECT_EQ(s.foreground(), 7);
  EXPECT_TRUE(isDirectory(folder, "ZORAVEL$"));
  EXPECT_EQ(r.config.alias, "Jo");
  EXPECT_EQ(r.config.packetDirectory, "./packets/");
  EXPECT_FALSE(r.silent);
}

TEST(StartUp, ClearsTheTemporaryAKilledRunLeftBesideAPacket) {
  TempFolder folder;
  folder.write("zoravel.cfg", kConfig);
  folder.write("packets/ONE.QWK", "packet");
  // The number of a process that has ended; the update's temporary it wrote stayed.
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  folder.write("packets/ONE.QWK.zv" + std::to_string(child) + "-0", "half a packet");
  folder.write("packets/ONE.QWK.bak", "the user's");
  HeadlessMachine hm;
  reader::Reader r(hm.machine(), "/S");
  reader::startUp(r);
  EXPECT_EQ(folder.names("packets"), (std::vector<std::string>{"ONE.QWK", "ONE.QWK.bak"}));
}

TEST(StartUp, MissingConfigurationEndsBeforeTheWorkDirectoryIsTouched) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "ZORAVEL$");
  folder.write("ZORAVEL$/head.lst", "old");
  HeadlessMachine hm;
  reader::Reader r(hm.machine(), "/S");
  EXPECT_THROW(reader::startUp(r), pc::FileError);
  EXPECT_EQ(folder.names("ZORAVEL$"), std::vector<std::string>{"head.lst"});
  EXPECT_TRUE(CellsAre(hm.screen(), 11, 1, 80, 219, 1, 11));  // the banner came first
}

TEST(PrepareWorkDirectory, LeftoversOfAnInterruptedRun) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::size_t>> files;  // name, size
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"nothing there", {}, {}},
      {"a bookmark list: every list file goes",
       {{"head.lst", 10}, {"NDX.LST", 10}, {"conf.lst", 10}, {"messages.txt", 10}},
       {"messages.txt"}},
      {"no bookmark list: list files stay",
       {{"ndx.lst", 10}, {"conf.lst", 10}},
       {"conf.lst", "ndx.lst"}},
      {"reply files holding only their first block go, ones with replies stay",
       {{"EMPTY.MSG", 128}, {"none.msg", 0}, {"DEMO.MSG", 129}, {"big.msg", 1024}},
       {"DEMO.MSG", "big.msg"}},
      {"a long name that is listed as a .MSG alias", {{"interrupted-run.msg", 5}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "ZORAVEL$");
    for (const auto& [name, size] : c.files)
      folder.write("ZORAVEL$/" + name, std::string(size, 'x'));
    reader::prepareWorkDirectory("ZORAVEL$");
    EXPECT_TRUE(isDirectory(folder, "ZORAVEL$"));
    EXPECT_EQ(folder.names("ZORAVEL$"), c.left);
  }
}

TEST(PrepareWorkDirectory, MakesTheDirectoryWhenMissing) {
  TempFolder folder;
  reader::prepareWorkDirectory("ZORAVEL$");
  EXPECT_TRUE(isDirectory(folder, "ZORAVEL$"));
}

// The own engine is started and taken out only when it is the one that speaks.
TEST(SpeechProgram, OffAndOnRunTheEngineToolsOnlyForTheOwnEngine) {
  using pc::speech_choice::Output;
  struct Case {
    bool silent;
    Output output;
    bool runs;
  };
  for (const Case& c : {Case{false, Output::kOwnEngine, true},
                        {true, Output::kOwnEngine, false},
                        {false, Output::kDispatcher, false}}) {
    HeadlessMachine hm;
    reader::Reader r(hm.machine(), "");
    r.silent = c.silent;
    r.speechOutput.output = c.output;
    reader::speechProgramOff(r);
    reader::speechProgramOn(r);
    std::vector<pc::ProgramRun> expected;
    if (c.runs)
      expected = {{{"hushkav"}, pc::Output::kDiscard}, {{"vokaris"}, pc::Output::kDiscard}};
    EXPECT_EQ(hm.programs.runs, expected) << "silent " << c.silent;
  }
}

// Items 13 to 15 and the environment: silent as "/S", the screen-reader mode silent and
// plain, speech-dispatcher chosen by the file or for one run by ZORAVEL_SPEECH.
TEST(SpeechSettings, TheFileAndTheEnvironmentChooseHowTheRunSpeaks) {
  using pc::speech_choice::Output;
  const std::string items = testing_support::configText(
      {.alias = "a", .packets = "q/", .autoCycle = "N", .headers = "S"});
  struct Case {
    std::string later;
    const char* variable;
    bool silent, plain;
    Output output;
    bool voiceValues;
  };
  const Case cases[] = {
      {"", nullptr, false, false, Output::kOwnEngine, false},
      {"0\n0\n0\nL\n", nullptr, true, false, Output::kOwnEngine, false},
      {"0\n0\n1\nS\n", nullptr, true, true, Output::kOwnEngine, false},
      {"0\n1\n", nullptr, false, false, Output::kDispatcher, false},
      {"1\n2\n0\nS\n0\n", nullptr, false, false, Output::kDispatcher, true},
      {"", "speech-dispatcher", false, false, Output::kDispatcher, false},
      {"0\n2\n", "own", false, false, Output::kOwnEngine, false},
      {"0\n1\n", "espeak", false, false, Output::kDispatcher, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.later + (c.variable ? c.variable : "-"));
    TempFolder folder;
    folder.write("zoravel.cfg", items + c.later);
    HeadlessMachine hm;
    reader::Reader r(hm.machine(), "");
    r.config = reader::readConfig();
    if (c.variable)
      setenv("ZORAVEL_SPEECH", c.variable, 1);
    else
      unsetenv("ZORAVEL_SPEECH");
    reader::takeSpeechSettings(r);
    unsetenv("ZORAVEL_SPEECH");
    EXPECT_EQ(r.silent, c.silent);
    EXPECT_EQ(hm.display.plain, c.plain);
    EXPECT_EQ(hm.machine().drawsPlain(), c.plain);
    EXPECT_EQ(r.speechOutput.output, c.output);
    EXPECT_EQ(r.speechOutput.ownVoiceValues, c.voiceValues);
  }
}

TEST(Run, QuitFromThePacketListSaysGoodbyeAndTheWorkDirectoryGoes) {
  TempFolder folder;
  folder.write("zoravel.cfg", kConfig);
  folder.write("packets/ONE.QWK", "any");
  HeadlessMachine hm;
  hm.keys.wait(1);  // keys typed ahead of the packet list are dropped
  hm.keys.type("x");
  hm.keys.special(pc::scan::kF1);
  hm.keys.type("q");
  reader::runProgram(hm.machine(), "/s");
  EXPECT_TRUE(hm.keys.empty());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "ZORAVEL$"));
  EXPECT_TRUE(TextAt(hm.screen(), 15, 13, "THANK YOU FOR USING ORLANDA SOFTWARE'S ", 15, 7));
  EXPECT_TRUE(hm.programs.runs.empty());
}

TEST(Run, QuitKeepsAWorkDirectoryThatStillHoldsReplies) {
  TempFolder folder;
  folder.write("zoravel.cfg", kConfig);
  folder.write("packets/ONE.QWK", "any");
  folder.write("ZORAVEL$/DEMO.MSG", std::string(256, 'x'));
  HeadlessMachine hm;
  hm.keys.wait(5);  // after the notice that the replies stay
  hm.keys.type("Q");
  reader::runProgram(hm.machine(), "");
  EXPECT_EQ(folder.names("ZORAVEL$"), std::vector<std::string>{"DEMO.MSG"});
}

// A work folder that is a link would have every file of its target deleted on the way
// out; links inside it would be written through. Their targets stay byte for byte.
TEST(Run, PlantedLinksLeaveTheirTargetsAsTheyWere) {
  TempFolder folder;
  folder.write("zoravel.cfg", kConfig);
  folder.write("packets/ONE.QWK", "any");
  folder.write("elsewhere/precious.txt", "precious");
  std::filesystem::create_directory_symlink(folder.path() / "elsewhere",
                                            folder.path() / "ZORAVEL$");
  HeadlessMachine hm;
  try {
    reader::runProgram(hm.machine(), "/s");
    ADD_FAILURE() << "a linked work folder was taken";
  } catch (const pc::FileError& e) {
    EXPECT_EQ(e.name(), pc::kNotOwnFolder);
  }
  EXPECT_EQ(folder.names("elsewhere"), std::vector<std::string>{"precious.txt"});
  EXPECT_EQ(folder.read("elsewhere/precious.txt"), "precious");

  std::filesystem::remove(folder.path() / "ZORAVEL$");
  std::filesystem::create_directory(folder.path() / "ZORAVEL$");
  for (const char* name : {"qwkfiles.txt", "ONE.MSG", "head.lst", "qwkfiles.srt"})
    std::filesystem::create_symlink(folder.path() / "elsewhere/precious.txt",
                                    folder.path() / "ZORAVEL$" / name);
  HeadlessMachine again;
  again.keys.wait(1);
  again.keys.type("q");
  reader::runProgram(again.machine(), "/s");
  EXPECT_EQ(folder.read("elsewhere/precious.txt"), "precious");
  EXPECT_EQ(folder.names("elsewhere"), std::vector<std::string>{"precious.txt"});
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "packets" / "ONE.rep"));
}

TEST(Files, WritesNeverFollowALink) {
  TempFolder folder;
  folder.write("target", "precious");
  std::filesystem::create_symlink(folder.path() / "target", folder.path() / "link");
  EXPECT_THROW(pc::files::writeAll("link", "x"), pc::FileError);
  EXPECT_THROW(pc::files::append("link", "x"), pc::FileError);
  EXPECT_THROW(pc::files::truncate("link", 0), pc::FileError);
  EXPECT_THROW(pc::files::RecordFile("link", 128).put(1, "x"), pc::FileError);
  EXPECT_EQ(folder.read("target"), "precious");
}

TEST(Run, FatalFileErrorLeavesTheProgram) {
  TempFolder folder;
  HeadlessMachine hm;
  try {
    reader::runProgram(hm.machine(), "");
    ADD_FAILURE() << "no error";
  } catch (const pc::FileError& e) {
    EXPECT_EQ(e.name(), pc::kFileNotFound);
    EXPECT_EQ(e.path(), "zoravel.cfg");
  }
}

}  // namespace
