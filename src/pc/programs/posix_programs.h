// Outside programs on this system: our own tools and others by argument vector, the
// user's editor command through /bin/sh, the interactive shell.
#pragma once

#include <string>
#include <vector>

#include "pc/programs/programs.h"

namespace pc {

class PosixPrograms : public Programs {
 public:
  // Tools are looked for beside our own executable first.
  PosixPrograms();
  // ... or in `toolDirectory` first.
  explicit PosixPrograms(std::string toolDirectory);

  void run(const std::vector<std::string>& argv, Output output) override;
  std::string runCapturing(const std::vector<std::string>& argv, Output) override;
  void runEditor(const std::string& command, const std::string& file) override;
  void runShell() override;
  bool installed(const std::string& program) override;
  void setVariable(const std::string& name, const std::string& value) override;

 private:
  std::string toolDirectory_;
};

}  // namespace pc
