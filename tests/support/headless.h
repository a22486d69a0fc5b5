// The headless machine for screen tests: the Screen without a terminal, a script of
// keys, the virtual clock, recorded tones, program runs and printed lines, run in a
// fresh temporary folder that is the current directory while the test runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/terminal/scripted_keys.h"

namespace testing_support {

class HeadlessMachine {
 public:
  HeadlessMachine();
  pc::Machine& machine() { return machine_; }
  pc::Screen& screen() { return machine_.screen(); }

  pc::VirtualClock clock;
  pc::ScriptedKeys keys{clock};
  pc::RecordedTones tones;
  pc::RecordedPrograms programs;
  pc::RecordedPrinter printer;
  pc::HeadlessDisplay display;

 private:
  pc::Machine machine_;
};

// A lock file of the programs: one reader or mail run to a folder, a reply packet not sent
// while the reader has it open.
bool isLockFile(const std::string& name);

// A temporary folder made current for the test's life; removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  // Sorted; the programs' lock files (hidden, ".lock"), which stay once made, left out.
  std::vector<std::string> names(const std::string& subdir = ".") const;
  // XDG_DATA_HOME while the folder lives: beside it, made when first used.
  std::string dataFolder() const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  std::optional<std::string> previousData_;
};

// A file's bytes; empty when it cannot be read.
std::string fileText(const std::filesystem::path& path);

// A row's text as UTF-8, so tests compare with the glyphs as the user sees them.
std::string rowText(const pc::Screen& screen, int row, int col = 1, int length = 80);
// The row with trailing blanks removed.
std::string trimmedRow(const pc::Screen& screen, int row);

// Asserts that `expected` (UTF-8, glyphs included) stands at row, col in the given colour.
::testing::AssertionResult TextAt(const pc::Screen& screen, int row, int col,
                                  const std::string& expected, int foreground = -1,
                                  int background = -1);

// Asserts that columns first..last of a row all hold character `code` (a CP437 byte; -1
// for any) in the given colour (-1 for any).
::testing::AssertionResult CellsAre(const pc::Screen& screen, int row, int first, int last,
                                    int code, int foreground = -1, int background = -1);

// The corpus lies beside the repository, never in it. A test that finds it missing is
// counted as skipped, but under CI (CI=true) it fails: a run there must test the real
// packets or say it did not.
void requireCorpus(const std::string& path);

// A copy of a packet of the shared corpus in the current folder; returns its path.
std::string corpusPath(const std::string& relative);

}  // namespace testing_support
