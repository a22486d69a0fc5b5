/*
 * Builds the editor's shell command line and implements the recording Programs, which starts
 * nothing. Each request is stored in `runs` before `effect` sees it.
 */
#include "pc/programs/programs.h"

namespace pc {

// Inside single quotes only the quote itself is special, so it closes, escapes and reopens: vi
// with it's gives vi 'it'\''s'.
std::string editorCommandLine(const std::string& command, const std::string& file) {
  std::string quoted = "'";
  for (char c : file) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  quoted += "'";
  return command + " " + quoted;
}

void RecordedPrograms::run(const std::vector<std::string>& argv, Output output) {
  runs.push_back({argv, output});
  if (effect) effect(runs.back());
}

std::string RecordedPrograms::runCapturing(const std::vector<std::string>& argv, Output output) {
  runs.push_back({argv, output});
  if (effect) effect(runs.back());
  // The lookup follows `effect`, so an effect may still set the text returned.
  if (!argv.empty())
    if (auto named = capturedOutputOf.find(argv[0]); named != capturedOutputOf.end())
      return named->second;
  return capturedOutput;
}

void RecordedPrograms::runEditor(const std::string& command, const std::string& file) {
  runs.push_back({{"/bin/sh", "-c", editorCommandLine(command, file)}, Output::kTerminal});
  if (effect) effect(runs.back());
}

void RecordedPrograms::runShell() {
  runs.push_back({{"$SHELL"}, Output::kTerminal});
  if (effect) effect(runs.back());
}

}  // namespace pc
