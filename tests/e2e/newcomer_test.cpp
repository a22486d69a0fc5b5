// A newcomer's first hour: install the programs, start the reader with nothing set up,
// answer the set-up's questions, start again with no packets, build the demo packet, and
// read and hear it with the installed programs alone, voice settings included. The
// speech engine writes what it says to a log instead of the sound card.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "e2e/speaking_folder.h"
#include "e2e/tmux.h"
#include "support/headless.h"
#include "support/packets.h"
#include "support/reader_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSource = ZORAVEL_SOURCE_DIR;
using testing_support::kCommandBar;

using testing_support::fileText;

std::string quoted(const fs::path& path) {
  std::string text = "'";
  for (char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

using e2e::waitUntil;

// The pane's text with lines that wrapped at the right edge joined again, since a long
// folder name can carry a question over two rows.
std::string logicalText(const e2e::TmuxSession& s) {
  std::string text;
  for (const std::string& row : s.capture()) {
    text += row;
    int glyphs = 0;
    for (char c : row) glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (glyphs < s.cols()) text += '\n';
  }
  return text;
}

// The pane drops blanks at the ends of rows, so a question's last blank is not looked for.
bool waitForLine(const e2e::TmuxSession& s, std::string text) {
  while (text.ends_with(' ')) text.pop_back();
  return waitUntil([&] { return logicalText(s).find(text) != std::string::npos; });
}

class Newcomer : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(mail);
    fs::create_directory(run);
    fs::permissions(run, fs::perms::owner_all);
    std::string install = std::string(quoted(ZORAVEL_CMAKE_COMMAND)) + " --install " +
                          quoted(ZORAVEL_BINARY_DIR) + " --prefix " + quoted(prefix) + " > " +
                          quoted(folder.path() / "install.log") + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << fileText(folder.path() / "install.log");
  }

  void TearDown() override {
    // A test that failed half-way must not leave its engine running.
    std::string hush = "XDG_RUNTIME_DIR=" + quoted(run) + " " + quoted(bin / "hushkav");
    if (fs::exists(bin / "hushkav")) {
      EXPECT_EQ(std::system(hush.c_str()), 0);
    }
  }

  // A program of the install, started in the mail folder with a plain PATH, so nothing of
  // the build tree can stand in for what the install lacks.
  e2e::TmuxSession start(const std::vector<std::string>& command) const {
    std::vector<std::string> argv = command;
    argv[0] = (bin / argv[0]).string();
    return e2e::TmuxSession({.command = argv,
                             .cwd = mail,
                             .env = {{"PATH", "/usr/bin:/bin"},
                                     {"HOME", home.string()},
                                     {"XDG_DATA_HOME", (home / ".local" / "share").string()},
                                     {"USER", "pat"},
                                     {"EDITOR", "nano"},
                                     {"BLASTER", "A220 I5 D1 H5 P330 T6"},
                                     {"XDG_RUNTIME_DIR", run.string()},
                                     {"ZORAVEL_SPEECH_LOG", log.string()},
                                     {"ZORAVEL_SPEECH_WAV", wav.string()}}});
  }

  // A program of the install run by a shell that shows its exit status when it ends.
  e2e::TmuxSession startShowingStatus(const std::string& program, const std::string& args) const {
    std::string line = quoted(bin / program) + " " + args + "; echo \"exit status $?\"";
    return e2e::TmuxSession({.command = {"/bin/sh", "-c", line},
                             .cwd = mail,
                             .env = {{"PATH", "/usr/bin:/bin"},
                                     {"HOME", home.string()},
                                     {"XDG_DATA_HOME", (home / ".local" / "share").string()},
                                     {"XDG_RUNTIME_DIR", run.string()}}});
  }

  // Answers each question once its text shows; an empty answer is Enter.
  void answer(e2e::TmuxSession& s,
              const std::vector<std::pair<std::string, std::string>>& questions) const {
    for (const auto& [question, typed] : questions) {
      ASSERT_TRUE(waitForLine(s, question)) << "waiting for " << question << "\n" << s.screenText();
      if (!typed.empty()) s.sendKeys(typed);
      s.sendKeys(e2e::key::Enter);
    }
  }

  void setUpWithInstaro() {
    e2e::TmuxSession s = start({"instaro"});
    ASSERT_NO_FATAL_FAILURE(answer(
        s, {{"Editor command for the messages you write [nano]: ", ""},
            {"File added to every message you write, or NONE [NONE]: ", ""},
            {"Your alias (mail to it counts as your own) [pat]: ", "Sparky"},
            {"Folder that holds your QWK packets [./packets/]: ", "~/qwk"},
            {"There is no folder " + (home / "qwk").string() + "/. Create it (Y/N) [Y]: ", ""},
            {"Automatic message cycle: N on, F off, A ask at every start [A]: ", "f"},
            {"Message headers: S spoken, L silent, A ask at every start [A]: ", "s"},
            {"Voice tone: 0 bass, 1 treble [0]: ", ""},
            {"Voice volume: 0 softest to 9 loudest [5]: ", ""},
            {"Voice pitch: 0 lowest to 9 highest [5]: ", ""},
            {"Voice speed: 0 slowest to 9 fastest [5]: ", ""},
            {"Speech output: 0 own engine, 1 speech-dispatcher", ""},
            {"Screen-reader mode", ""},
            {"Speech: S spoken, L silent [S]: ", ""},
            {"Boards that take answers in UTF-8", ""},
            {"Keep every packet's mail in your archive", ""},
            {"Board for zoravel-mailrun to fetch your mail from: its ID, or NONE [NONE]: ", ""}}));
    ASSERT_TRUE(s.waitForText("Start zoravel in this folder")) << s.screenText();
    ASSERT_TRUE(s.waitForExit()) << s.screenText();
    EXPECT_EQ(s.exitStatus(), 0);
    ASSERT_EQ(fileText(mail / "zoravel.cfg"),
              "nano\nNONE\nSparky\n" + (home / "qwk").string() + "/\nF\nS\n1\n0\n5\n5\n5\n");
    ASSERT_TRUE(fs::is_directory(home / "qwk"));
  }

  // What the engine said with `voice`, one entry per utterance.
  std::vector<std::string> said(const std::string& voice) const {
    std::vector<std::string> texts;
    std::istringstream in(fileText(log));
    for (std::string line; std::getline(in, line);)
      if (line.starts_with(voice + "\t")) texts.push_back(line.substr(voice.size() + 1));
    return texts;
  }

  bool saidWith(const std::string& voice, const std::string& text) const {
    std::vector<std::string> texts = said(voice);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  testing_support::TempFolder folder;
  fs::path prefix = folder.path() / "prefix";
  fs::path bin = prefix / ZORAVEL_INSTALL_BINDIR;
  fs::path home = folder.path() / "home";
  fs::path mail = home / "mail";
  fs::path run = folder.path() / "run";
  fs::path log = folder.path() / "speech.log";
  fs::path wav = folder.path() / "speech.wav";
};

TEST_F(Newcomer, TheInstallHoldsEveryProgramTheDriverAndTheManualPages) {
  for (const char* program :
       {"zoravel", "lektaro", "vokaris", "hushkav", "instaro", "mkqwk", "zoravel-mailrun"}) {
    fs::path file = bin / program;
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::none) << file;
  }
  EXPECT_TRUE(fs::is_regular_file(prefix / ZORAVEL_INSTALL_LIBDIR / "zoravel" / "CTTS.DRV"));
  for (const char* voice : {"bass", "treble"})
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "zoravel" / "voices" / voice)) << voice;
  for (const char* data : {"DEMO.QWK", "demo.cfg", "demo-packet.txt"})
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "zoravel" / data)) << data;
  fs::path man = prefix / ZORAVEL_INSTALL_MANDIR / "man1";
  for (const char* page :
       {"zoravel", "lektaro", "vokaris", "instaro", "mkqwk", "zoravel-mailrun"}) {
    std::string text = fileText(man / (std::string(page) + ".1"));
    std::string title = ".TH " + std::string(page) + " 1";
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(text.starts_with(title)) << page;
  }
  EXPECT_EQ(fileText(man / "hushkav.1"), ".so man1/vokaris.1\n");
}

// An installed program trusts its install alone: no path of the build tree is in it, and
// with the build folder's archive job swapped for a program that leaves a mark (in a
// mount namespace of its own, so nothing else sees the swap), the installed reader still
// lists a packet given to it, with its own job, while the build tree's reader runs the
// swapped one.
TEST_F(Newcomer, TheInstalledReaderRunsNothingFromItsBuildFolder) {
  fs::path job = prefix / ZORAVEL_INSTALL_LIBDIR / "zoravel" / "archive-job";
  for (const fs::path& program : {bin / "zoravel", bin / "zoravel-mailrun", bin / "instaro",
                                  bin / "mkqwk", bin / "lektaro", job}) {
    std::string command = "readelf -p .rodata " + (quoted)(program) + " > " +
                          (quoted)(folder.path() / "rodata.txt") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << program;
    EXPECT_EQ(fileText(folder.path() / "rodata.txt").find(ZORAVEL_BINARY_DIR), std::string::npos)
        << program << " holds a path of the build tree";
  }
  if (::geteuid() != 0 || std::system("command -v unshare >/dev/null") != 0)
    GTEST_SKIP() << "swapping the build's job for one process needs root and unshare";

  fs::path mark = folder.path() / "MARK";
  fs::path swapped = folder.path() / "swapped-job";
  std::ofstream(swapped) << "#!/bin/sh\ntouch " << (quoted)(mark) << "\nexit 1\n";
  fs::permissions(swapped, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  fs::create_directories(mail / "packets");
  std::ofstream(mail / "zoravel.cfg") << "nano\nNONE\nPat\npackets/\nF\nL\n1\n0\n5\n5\n5\n";
  fs::path given = folder.path() / "FETCHED.QWK";
  testing_support::buildPacket("board: Fetched\nconference 0 Main\nmessage\n  text: hello\n",
                               given.string());
  auto runWithSwappedJob = [&](const fs::path& reader) {
    std::string inside = "mount --bind " + (quoted)(swapped) + " " +
                         (quoted)(fs::path(ZORAVEL_BINARY_DIR) / ZORAVEL_INSTALL_LIBDIR /
                                  "zoravel" / "archive-job") +
                         " && cd " + (quoted)(mail) + " && HOME=" + (quoted)(home) + " " +
                         (quoted)(reader) + " " + (quoted)(given) + " </dev/null > " +
                         (quoted)(folder.path() / "out.txt") + " 2>&1";
    return std::system(("unshare -m sh -c " + (quoted)(inside)).c_str());
  };

  runWithSwappedJob(bin / "zoravel");
  EXPECT_FALSE(fs::exists(mark)) << "the installed reader ran the build folder's job";
  EXPECT_NE(fileText(folder.path() / "out.txt").find("copied"), std::string::npos)
      << fileText(folder.path() / "out.txt");
  EXPECT_TRUE(fs::exists(mail / "packets" / "FETCHED.QWK"));

  fs::remove(mail / "packets" / "FETCHED.QWK");
  runWithSwappedJob(ZORAVEL_READER);
  EXPECT_TRUE(fs::exists(mark)) << "the swap did not reach the build tree's reader";
}

TEST_F(Newcomer, FirstStartIsSentToTheSetUpWhichLeadsToTheEmptyPacketFolder) {
  {
    e2e::TmuxSession s = startShowingStatus("zoravel", "/S");
    ASSERT_TRUE(s.waitForText("ZORAVEL: no zoravel.cfg in " + mail.string())) << s.screenText();
    ASSERT_TRUE(s.waitForText("Run instaro in your mail folder")) << s.screenText();
    ASSERT_TRUE(s.waitForText("exit status 1")) << s.screenText();
    EXPECT_FALSE(fs::exists(mail / "ZORAVEL$")) << "nothing is touched without a configuration";
  }
  ASSERT_NO_FATAL_FAILURE(setUpWithInstaro());
  e2e::TmuxSession s = startShowingStatus("zoravel", "/S");
  ASSERT_TRUE(s.waitForText("NO QWK FILES FOUND...RE-RUN instaro AND ASSIGN NEW PATH"))
      << s.screenText();
  // Nothing to read is a failure for a script that runs the reader.
  ASSERT_TRUE(s.waitForText("exit status 1")) << s.screenText();
}

TEST_F(Newcomer, TheDemoRunsFromTheInstallWithNoSetUpAndLeavesTheMailFolderAlone) {
  e2e::TmuxSession s = start({"zoravel", "--demo", "--silent"});
  ASSERT_TRUE(s.waitForText("[S]poken or si[L]ent Headers", 20s)) << s.screenText();
  s.sendKeys("s");
  ASSERT_TRUE(s.waitForText("o(N) or o(F)f", 20s)) << s.screenText();
  s.sendKeys("f");
  ASSERT_TRUE(s.waitForText("ZORAVEL (tm) MAIN MENU", 30s)) << s.screenText();
  s.sendKeys("q");
  ASSERT_TRUE(s.waitForExit(30s)) << s.screenText();
  EXPECT_EQ(s.exitStatus(), 0);
  fs::path demo = home / ".local" / "share" / "zoravel" / "demo";
  EXPECT_TRUE(fs::exists(demo / "packets" / "DEMO.QWK"));
  EXPECT_TRUE(fileText(demo / "zoravel.cfg").starts_with("nano\nNONE\nSparky\n"))
      << fileText(demo / "zoravel.cfg");
  EXPECT_TRUE(fs::is_empty(mail));
}

TEST_F(Newcomer, TheUsersOwnSetUpServesEveryFolderAndAPacketOpensFromTheCommandLine) {
  e2e::TmuxSession setUp = start({"instaro", "--user"});
  ASSERT_NO_FATAL_FAILURE(answer(setUp, {{"[nano]: ", ""},
                                         {"[NONE]: ", ""},
                                         {"[pat]: ", ""},
                                         {"[./packets/]: ", ""},
                                         {"Create it (Y/N) [Y]: ", ""},
                                         {"every start [A]: ", "f"},
                                         {"every start [A]: ", "s"},
                                         {"treble [0]: ", ""},
                                         {"loudest [5]: ", ""},
                                         {"highest [5]: ", ""},
                                         {"fastest [5]: ", ""},
                                         {"voice values above [0]: ", ""},
                                         {"0 off, 1 on [0]: ", ""},
                                         {"L silent [S]: ", ""},
                                         {"0 none) [0]: ", ""},
                                         {"0 off, 1 on [1]: ", ""},
                                         {"its ID, or NONE [NONE]: ", ""}}));
  ASSERT_TRUE(setUp.waitForText("Start zoravel in any folder without a zoravel.cfg"))
      << setUp.screenText();
  ASSERT_TRUE(setUp.waitForExit()) << setUp.screenText();
  fs::path config = home / ".config" / "zoravel";
  ASSERT_TRUE(fs::exists(config / "zoravel.cfg"));
  EXPECT_FALSE(fs::exists(mail / "zoravel.cfg"));

  // A packet fetched into the mail folder, opened from there by name.
  std::string build = quoted(bin / "mkqwk") + " -o " + quoted(mail / "DEMO.QWK") + " " +
                      quoted(kSource / "demo" / "demo-packet.txt");
  ASSERT_EQ(std::system(build.c_str()), 0);
  e2e::TmuxSession s = start({"zoravel", "--silent", "DEMO.QWK"});
  ASSERT_TRUE(s.waitForText("ZORAVEL (tm) MAIN MENU", 30s)) << s.screenText();
  EXPECT_TRUE(fs::exists(config / "packets" / "DEMO.QWK")) << "copied into the packet folder";
  EXPECT_TRUE(fs::exists(home / ".local" / "state" / "zoravel" / "ZORAVEL$"))
      << "the work folder is state, made in the state folder";
  EXPECT_FALSE(fs::exists(config / "ZORAVEL$")) << "never in the configuration folder";
  s.sendKeys("q");
  ASSERT_TRUE(s.waitForExit(30s)) << s.screenText();
  EXPECT_EQ(s.exitStatus(), 0);
  EXPECT_NE(logicalText(s).find("zoravel: copied " + (mail / "DEMO.QWK").string() +
                                " into the packet folder " + (config / "packets").string() + "/"),
            std::string::npos)
      << s.screenText();
}

TEST_F(Newcomer, ReadsAndHearsTheDemoPacketWithTheInstalledProgramsAlone) {
  ASSERT_NO_FATAL_FAILURE(setUpWithInstaro());
  std::string build = quoted(bin / "mkqwk") + " -o " + quoted(home / "qwk" / "DEMO.QWK") + " " +
                      quoted(kSource / "demo" / "demo-packet.txt");
  ASSERT_EQ(std::system(build.c_str()), 0);

  e2e::TmuxSession s = start({"zoravel"});
  ASSERT_TRUE(s.waitForText("<Space Bar> to Relist", 20s)) << s.screenText();
  EXPECT_NE(s.row(13).find("DEMO     QWK"), std::string::npos) << s.screenText();
  s.sendKeys(e2e::key::Enter);
  // Headers and cycle come from the set-up's answers: no questions before the welcome,
  // which the engine says with the set-up's voice.
  ASSERT_TRUE(s.waitForText("ZORAVEL (tm) MAIN MENU", 30s)) << s.screenText();
  // The packet list with its count and the highlighted packet's name (unless Enter came
  // first: a key typed ahead drops what was still to be said), the opening notices, then
  // the welcome.
  std::vector<std::string> heard = said("1 0 5 5 5");
  ASSERT_FALSE(heard.empty()) << fileText(log);
  auto welcome = std::find_if(heard.begin(), heard.end(), [](const std::string& line) {
    return line.find("welcome") != std::string::npos;
  });
  ASSERT_NE(welcome, heard.end()) << fileText(log);
  for (auto line = heard.begin(); line != welcome; ++line)
    EXPECT_TRUE(*line == "packet list, 1 packet" || *line == "demo quick" ||
                *line == "spoken headers on" || *line == "automatic mode off" ||
                line->starts_with("unpacking"))
        << *line << "\n"
        << fileText(log);

  s.sendKeys("c");
  ASSERT_TRUE(s.waitForText("Conf # to Scan:", 20s)) << s.screenText();
  s.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s.waitForText(kCommandBar, 30s)) << s.screenText();
  s.sendKeys(e2e::key::Enter);
  ASSERT_TRUE(s.waitForText("Subject: Welcome to the new mail door", 20s)) << s.screenText();
  ASSERT_TRUE(s.waitForText(kCommandBar, 30s)) << s.screenText();
  EXPECT_TRUE(saidWith("1 0 5 5 5", "first message")) << fileText(log);

  // The voice settings rewrite the voice values and speak the test with them.
  s.sendKeys("v");
  for (const auto& [question, key] : std::vector<std::pair<std::string, std::string>>{
           {"Voice Tone Setting <0 for BASS", "1"},
           {"Voice Volume Setting <0 for Softest", "9"},
           {"Voice Pitch Setting <0 for Lowtest", "0"},
           {"Voice Speed Setting <0 for Slowest", "7"},
           {"Conference Language Voices <0 for OFF", "1"}}) {
    ASSERT_TRUE(s.waitForText(question, 20s)) << s.screenText();
    s.sendKeys(key);
  }
  ASSERT_TRUE(s.waitForText("Press <R>econfigure Voice Settings ■ <C>ontinue", 30s))
      << s.screenText();
  EXPECT_TRUE(saidWith("1 1 9 0 7", "Testing vo-karis voice module settings")) << fileText(log);
  s.sendKeys("c");
  ASSERT_TRUE(s.waitForTextGone("<C>ontinue", 20s)) << s.screenText();
  s.sendKeys("q");
  ASSERT_TRUE(s.waitForText("THANK YOU FOR USING", 20s)) << s.screenText();
  ASSERT_TRUE(s.waitForExit(30s)) << s.screenText();

  EXPECT_FALSE(fs::exists(mail / "ZORAVEL$"));
  EXPECT_FALSE(fs::exists(run / "zoravel" / "vokaris.sock")) << "the engine left with the reader";
  ASSERT_EQ(fileText(mail / "zoravel.cfg"),
            "nano\nNONE\nSparky\n" + (home / "qwk").string() + "/\nF\nS\n1\n1\n9\n0\n7\n1\n");

  // The set-up run again offers what the voice settings chose, and Enter keeps it all.
  e2e::TmuxSession again = start({"instaro"});
  std::vector<std::pair<std::string, std::string>> enter;
  for (const char* offered :
       {"[nano]: ", "[NONE]: ", "[Sparky]: ", "qwk/]: ", "every start [F]: ", "every start [S]: ",
        "treble [1]: ", "loudest [9]: ", "highest [0]: ", "fastest [7]: ",
        "voice values above [0]: ", "0 off, 1 on [0]: ", "L silent [S]: ", "0 none) [0]: ",
        "0 off, 1 on [1]: ", "its ID, or NONE [NONE]: "})
    enter.emplace_back(offered, "");
  ASSERT_NO_FATAL_FAILURE(answer(again, enter));
  ASSERT_TRUE(again.waitForExit()) << again.screenText();
  EXPECT_EQ(again.exitStatus(), 0);
  EXPECT_EQ(fileText(mail / "zoravel.cfg"),
            "nano\nNONE\nSparky\n" + (home / "qwk").string() + "/\nF\nS\n1\n1\n9\n0\n7\n1\n");
}

}  // namespace
