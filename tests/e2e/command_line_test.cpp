// Every program's command line as a Unix user tries it: --help, --version and an
// argument it does not know, each answered at once with the usual exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

struct Answer {
  int status = -1;
  std::string out;
  std::string err;
};

using testing_support::fileText;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t glyphs(const std::string& line) {
  std::size_t n = 0;
  for (char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

class CommandLine : public testing::TestWithParam<std::string> {
 protected:
  // Runs in an empty folder with a home of its own and no input, so a program that
  // did its work instead of answering would find nothing to work on.
  Answer ask(const std::string& argument) const {
    fs::create_directories(folder.path() / "home");
    std::string command = "cd '" + folder.path().string() + "' && HOME='" +
                          (folder.path() / "home").string() + "' XDG_RUNTIME_DIR='" +
                          folder.path().string() + "' '" + GetParam() + "' " + argument +
                          " </dev/null >out.txt 2>err.txt";
    int raw = std::system(command.c_str());
    Answer a;
    a.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    a.out = fileText(folder.path() / "out.txt");
    a.err = fileText(folder.path() / "err.txt");
    return a;
  }

  std::string name() const { return fs::path(GetParam()).filename().string(); }

  testing_support::TempFolder folder;
};

TEST_P(CommandLine, HelpIsTheUsageInLinesUnder80Columns) {
  Answer a = ask("--help");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.err, "");
  ASSERT_TRUE(a.out.starts_with("Usage: " + name())) << a.out;
  for (const std::string& line : linesOf(a.out)) EXPECT_LT(glyphs(line), 80u) << line;
}

TEST_P(CommandLine, VersionIsOneLineWithTheProjectsVersion) {
  Answer a = ask("--version");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, name() + " " ZORAVEL_PROJECT_VERSION "\n");
  EXPECT_EQ(a.err, "");
}

TEST_P(CommandLine, AnUnknownArgumentIsRefusedInOneLineWithStatus2) {
  Answer a = ask("--no-such-option");
  EXPECT_EQ(a.status, 2);
  EXPECT_EQ(a.out, "");
  EXPECT_EQ(linesOf(a.err).size(), 1u) << a.err;
  EXPECT_TRUE(a.err.starts_with(name() + ": unknown argument: --no-such-option")) << a.err;
  EXPECT_TRUE(fs::is_empty(folder.path() / "home")) << "it did some work first";
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine,
                         testing::Values(ZORAVEL_INSTALLED_READER, ZORAVEL_INSTARO, ZORAVEL_MKQWK,
                                         ZORAVEL_MAILRUN, ZORAVEL_SPEAKER_BINARY_DIR "/lektaro",
                                         ZORAVEL_SPEAKER_BINARY_DIR "/vokaris",
                                         ZORAVEL_SPEAKER_BINARY_DIR "/hushkav"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = fs::path(info.param).filename().string();
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
