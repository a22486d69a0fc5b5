#include "pc/programs/posix_programs.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

#include "pc/programs/process.h"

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

std::string PosixPrograms::runCapturing(const std::vector<std::string>& argv, Output output) {
  if (argv.empty()) return {};
  auto path = process::find(argv[0], toolDirectory_);
  // A caller that looks at the text learns why nothing came of it.
  if (!path) return output == Output::kCapture ? argv[0] + ": not found\n" : std::string();
  // A file rather than a pipe: the program can never block on a full pipe while we wait.
  char name[] = "/tmp/zoravel-output-XXXXXX";
  int fd = mkstemp(name);
  if (fd < 0) {
    process::runAndWait(*path, argv, {});
    return {};
  }
  unlink(name);
  process::runAndWait(*path, argv, {.output = fd});
  std::string text;
  char buffer[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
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

bool PosixPrograms::installed(const std::string& program) {
  return process::find(program, toolDirectory_).has_value();
}

void PosixPrograms::setVariable(const std::string& name, const std::string& value) {
  setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace pc
