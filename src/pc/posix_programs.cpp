#include "pc/posix_programs.h"

#include <cstdlib>

#include "pc/process.h"

namespace pc {

PosixPrograms::PosixPrograms() : toolDirectory_(process::ownDirectory()) {}

PosixPrograms::PosixPrograms(std::string toolDirectory)
    : toolDirectory_(std::move(toolDirectory)) {}

void PosixPrograms::run(const std::vector<std::string>& argv, Output output) {
  if (argv.empty()) return;
  auto path = process::find(argv[0], toolDirectory_);
  if (!path) return;  // as a command the interpreter cannot find: nothing happens
  process::runAndWait(*path, argv, {.discardOutput = output == Output::kDiscard});
}

void PosixPrograms::runEditor(const std::string& command, const std::string& file) {
  process::runAndWait("/bin/sh", {"/bin/sh", "-c", editorCommandLine(command, file)}, {});
}

void PosixPrograms::runShell() {
  const char* shell = std::getenv("SHELL");
  std::optional<std::string> path;
  if (shell != nullptr && *shell != '\0') path = process::find(shell, "");
  if (!path) path = "/bin/sh";
  process::runAndWait(*path, {*path}, {});
}

}  // namespace pc
