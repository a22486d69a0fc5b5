// instaro: the set-up program that writes zoravel.cfg in the current directory, or with
// --user in the user's configuration folder.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "instaro/setup.h"
#include "pc/files/file_error.h"
#include "pc/files/user_folders.h"
#include "pc/product.h"
#include "pc/programs/command_line.h"
#include "pc/programs/process.h"
#include "pc/text/text_sink.h"

namespace {

constexpr const char* kProgram = pc::product::kSetup;

constexpr const char* kHelp = R"(Usage: instaro [--user]

Asks, line by line, for the settings of the mail reader zoravel and writes them
to zoravel.cfg in the current directory. Over an existing zoravel.cfg it offers
that file's values. Start zoravel in the same directory afterwards.

  --user     write it in ~/.config/zoravel/ instead ($XDG_CONFIG_HOME/zoravel/
             when that is set), which zoravel uses from any folder without a
             zoravel.cfg
  --help     show this text
  --version  show the version
)";

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

instaro::Surroundings surroundings(bool userFolder) {
  instaro::Surroundings s;
  s.visualVariable = variable("VISUAL");
  s.editorVariable = variable("EDITOR");
  s.installed = [](const std::string& program) {
    return pc::process::find(program, "").has_value();
  };
  s.loginName = variable("USER").empty() ? variable("LOGNAME") : variable("USER");
  s.home = variable("HOME");
  s.userFolder = userFolder;
  return s;
}

void enterUserFolder() {
  std::string folder = pc::user_folders::configFolder();
  if (folder.empty()) throw pc::FileError(pc::kPathNotFound, "$HOME/.config/zoravel");
  pc::user_folders::makeFolders(folder);
  pc::user_folders::changeFolder(folder);
}

}  // namespace

int main(int argc, char** argv) {
  namespace cl = pc::command_line;
  std::vector<std::string> args = cl::argumentsOf(argc, argv);
  pc::TextSink out(stdout);
  pc::TextSink err(stderr);
  if (std::optional<int> answered = cl::answerHelpOrVersion(kProgram, kHelp, args, out))
    return *answered;
  bool userFolder = !args.empty() && args.front() == "--user";
  if (args.size() > (userFolder ? 1u : 0u))
    return cl::refuse(kProgram, "unknown argument: " + args.back(), err);
  try {
    if (userFolder) enterUserFolder();
    return instaro::runSetup(std::cin, std::cout, surroundings(userFolder));
  } catch (const pc::FileError& e) {
    std::cerr << "instaro: " << e.what() << '\n';
    return 1;
  }
}
