#include "pc/programs/posix_programs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

void writeScript(const TempFolder& temp, const std::string& name, const std::string& body) {
  temp.write(name, "#!/bin/sh\n" + body);
  chmod(temp.file(name).c_str(), 0755);
}

// Writes every argument after the first, one "[...]" line each, to the file named first.
constexpr const char* kShowArgs =
    "out=\"$1\"; shift; for a; do printf '[%s]\\n' \"$a\"; done > \"$out\"\n";

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (saved_)
      setenv(name_, saved_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

// Our standard output and error sent to a file while the object lives.
class CapturedOutput {
 public:
  explicit CapturedOutput(const std::string& path) {
    std::fflush(stdout);
    std::fflush(stderr);
    savedOut_ = dup(1);
    savedErr_ = dup(2);
    FILE* file = std::fopen(path.c_str(), "w");
    dup2(fileno(file), 1);
    dup2(fileno(file), 2);
    std::fclose(file);
  }
  ~CapturedOutput() {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut_, 1);
    dup2(savedErr_, 2);
    close(savedOut_);
    close(savedErr_);
  }

 private:
  int savedOut_ = -1;
  int savedErr_ = -1;
};

TEST(PosixPrograms, PassesEveryArgumentLiterallyWithoutAShell) {
  TempFolder temp;
  writeScript(temp, "tools/showargs", kShowArgs);
  pc::PosixPrograms programs(temp.file("tools"));
  programs.run({"showargs", temp.file("args.txt"), "two words", "it's \"quoted\"", "$(touch pwned)",
                "`touch pwned`", "*", "; touch pwned", ""},
               pc::Output::kDiscard);
  EXPECT_EQ(temp.read("args.txt"),
            "[two words]\n[it's \"quoted\"]\n[$(touch pwned)]\n[`touch pwned`]\n[*]\n"
            "[; touch pwned]\n[]\n");
  EXPECT_FALSE(fs::exists(temp.file("pwned")));
}

TEST(PosixPrograms, FindsToolsBesideUsFirstThenOnThePath) {
  TempFolder temp;
  writeScript(temp, "tools/lektaro", "echo tools > \"$1\"\n");
  writeScript(temp, "path/lektaro", "echo path > \"$1\"\n");
  writeScript(temp, "path/hushkav", "echo path > \"$1\"\n");
  ScopedEnv path("PATH", temp.file("path") + ":/usr/bin:/bin");
  pc::PosixPrograms programs(temp.file("tools"));
  programs.run({"lektaro", temp.file("a")}, pc::Output::kDiscard);
  programs.run({"HUSHKAV.exe", temp.file("b")}, pc::Output::kDiscard);
  EXPECT_EQ(temp.read("a"), "tools\n");
  EXPECT_EQ(temp.read("b"), "path\n");
}

TEST(PosixPrograms, MissingOrFailingProgramsAreIgnored) {
  TempFolder temp;
  writeScript(temp, "tools/fails", "exit 3\n");
  writeScript(temp, "tools/crashes", "kill -SEGV $$\n");
  temp.write("tools/notexecutable", "#!/bin/sh\ntouch ran\n");
  pc::PosixPrograms programs(temp.file("tools"));
  for (const char* name : {"nosuchprogram", "fails", "crashes", "notexecutable", "/no/such"})
    EXPECT_NO_THROW(programs.run({name}, pc::Output::kDiscard)) << name;
  EXPECT_NO_THROW(programs.run({}, pc::Output::kDiscard));
  EXPECT_FALSE(fs::exists(temp.file("ran")));
}

TEST(PosixPrograms, DiscardedOutputDoesNotReachTheTerminal) {
  TempFolder temp;
  writeScript(temp, "tools/chatty", "echo out; echo err >&2\n");
  pc::PosixPrograms programs(temp.file("tools"));
  {
    CapturedOutput captured(temp.file("discard.txt"));
    programs.run({"chatty"}, pc::Output::kDiscard);
  }
  {
    CapturedOutput captured(temp.file("terminal.txt"));
    programs.run({"chatty"}, pc::Output::kTerminal);
  }
  EXPECT_EQ(temp.read("discard.txt"), "");
  EXPECT_EQ(temp.read("terminal.txt"), "out\nerr\n");
}

TEST(PosixPrograms, CapturedOutputComesBackForTheScreenAndNotToTheTerminal) {
  TempFolder temp;
  writeScript(temp, "tools/chatty", "echo out; echo err >&2\n");
  pc::PosixPrograms programs(temp.file("tools"));
  std::string text;
  {
    CapturedOutput captured(temp.file("terminal.txt"));
    text = programs.runCapturing({"chatty"}, pc::Output::kCapture);
  }
  EXPECT_EQ(text, "out\nerr\n");
  EXPECT_EQ(temp.read("terminal.txt"), "");
  // A caller that looks at the output learns why nothing ran; the screen shows nothing.
  EXPECT_EQ(programs.runCapturing({"no-such-tool"}, pc::Output::kCapture),
            "no-such-tool: not found\n");
  EXPECT_EQ(programs.runCapturing({"no-such-tool"}, pc::Output::kScreen), "");
}

TEST(PosixPrograms, AnInterruptWhileAProgramRunsDoesNotEndUs) {
  TempFolder temp;
  writeScript(temp, "tools/interrupts", "kill -INT $PPID; kill -QUIT $PPID; echo done > \"$1\"\n");
  pc::PosixPrograms programs(temp.file("tools"));
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  programs.run({"interrupts", temp.file("done")}, pc::Output::kDiscard);
  EXPECT_EQ(temp.read("done"), "done\n");
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(PosixPrograms, EditorGetsTheFileAsOneQuotedArgument) {
  TempFolder temp;
  writeScript(temp, "showargs", kShowArgs);
  pc::PosixPrograms programs(temp.file("tools"));
  const std::string hostile = "it's $(touch pwned) `touch pwned` \"q\"; touch pwned\n*";
  programs.runEditor("'" + temp.file("showargs") + "' '" + temp.file("args.txt") + "'", hostile);
  EXPECT_EQ(temp.read("args.txt"), "[" + hostile + "]\n");
  EXPECT_FALSE(fs::exists(temp.file("pwned")));
  EXPECT_EQ(pc::editorCommandLine("vi -n", "a'b"), "vi -n 'a'\\''b'");
}

TEST(PosixPrograms, ShellIsTheOneNamedInTheEnvironment) {
  TempFolder temp;
  writeScript(temp, "myshell", "echo \"$0\" > \"" + temp.file("shell.txt") + "\"\n");
  ScopedEnv shell("SHELL", temp.file("myshell"));
  pc::PosixPrograms programs(temp.file("tools"));
  programs.runShell();
  EXPECT_EQ(temp.read("shell.txt"), temp.file("myshell") + "\n");
}

// Every kind of outside program starts with the screen drawn as it stands, so what the
// reader printed last (a page being spoken, a notice before the shell) is on view.
TEST(MachineRun, ThePrintedScreenIsDrawnBeforeAnyProgramStarts) {
  testing_support::HeadlessMachine hm;
  std::vector<bool> drawnAtStart;
  hm.programs.effect = [&](const pc::ProgramRun&) {
    drawnAtStart.push_back(hm.display.presentedVersion == hm.screen().version());
  };
  const std::vector<std::function<void()>> starts = {
      [&] { hm.machine().run({"lektaro"}, pc::Output::kDiscard); },
      [&] { hm.machine().run({"lektaro"}, pc::Output::kScreen); },
      [&] { hm.machine().run({"tool"}, pc::Output::kTerminal); },
      [&] { hm.machine().runEditor("vi", "f"); },
      [&] { hm.machine().runShell(); },
  };
  for (const auto& start : starts) {
    hm.screen().print("> Press Any Key To Skip <");
    start();
  }
  EXPECT_EQ(drawnAtStart, std::vector<bool>(starts.size(), true));
}

}  // namespace
