// Outside programs: our own tools by argument vector, the user's editor command and
// the interactive shell. Results are never looked at.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pc {

enum class Output {
  kDiscard,   // like "> NUL": nothing shows
  kTerminal,  // the program uses the terminal; the screen is redrawn afterwards
  kScreen,    // what the program prints stays on the Screen, at the cursor, as on the PC
  kCapture,   // what the program prints comes back to the caller; nothing shows
};

struct ProgramRun {
  std::vector<std::string> argv;  // for the editor: {"/bin/sh", "-c", command + " 'file'"}
  Output output = Output::kDiscard;
  bool operator==(const ProgramRun&) const = default;
};

class Programs {
 public:
  virtual ~Programs() = default;
  // Runs a tool found beside our executable, then on PATH; a missing one is ignored.
  virtual void run(const std::vector<std::string>& argv, Output output) = 0;
  // Runs a tool as run() does and gives back what it printed (stdout and stderr);
  // `output` is kScreen or kCapture, as the caller uses the text; captured, a missing
  // tool gives "<name>: not found".
  virtual std::string runCapturing(const std::vector<std::string>& argv, Output output) = 0;
  // Runs the configured editor command with the work file's path appended, quoted.
  virtual void runEditor(const std::string& command, const std::string& file) = 0;
  // The interactive shell ($SHELL, else /bin/sh).
  virtual void runShell() = 0;
  // Whether run() would find the tool.
  virtual bool installed(const std::string& program) = 0;
  // A setting in the environment of every program started after it.
  virtual void setVariable(const std::string& name, const std::string& value) = 0;
};

// The shell command line that runs the editor on a file: the file's path is quoted so
// no character of it can change the command.
std::string editorCommandLine(const std::string& command, const std::string& file);

class RecordedPrograms : public Programs {
 public:
  void run(const std::vector<std::string>& argv, Output output) override;
  std::string runCapturing(const std::vector<std::string>& argv, Output output) override;
  void runEditor(const std::string& command, const std::string& file) override;
  void runShell() override;
  bool installed(const std::string& program) override { return !missing.contains(program); }
  void setVariable(const std::string& name, const std::string& value) override {
    variables[name] = value;
  }

  std::vector<ProgramRun> runs;
  std::set<std::string> missing;                 // tools not installed; any other is
  std::map<std::string, std::string> variables;  // what setVariable set
  // What a captured run gives back.
  std::string capturedOutput;
  // What a captured run of a named program gives back instead.
  std::map<std::string, std::string> capturedOutputOf;
  // Lets a test stand in for a program's effect (an editor writing its file).
  std::function<void(const ProgramRun&)> effect;
};

}  // namespace pc
