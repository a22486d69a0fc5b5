// instaro: the set-up program that writes zoravel.cfg in the current directory.
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "instaro/setup.h"
#include "pc/file_error.h"
#include "pc/process.h"

namespace {

constexpr const char* kHelp = R"(Usage: instaro

Asks, line by line, for the settings of the mail reader zoravel and writes them to
zoravel.cfg in the current directory. Over an existing zoravel.cfg it offers that
file's values. Start zoravel in the same directory afterwards.
)";

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

instaro::Surroundings surroundings() {
  instaro::Surroundings s;
  s.editorVariable = variable("EDITOR");
  s.nanoInstalled = pc::process::find("nano", "").has_value();
  s.loginName = variable("USER").empty() ? variable("LOGNAME") : variable("USER");
  s.home = variable("HOME");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    bool help =
        argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h");
    (help ? std::cout : std::cerr) << kHelp;
    return help ? 0 : 2;
  }
  try {
    return instaro::runSetup(std::cin, std::cout, surroundings());
  } catch (const pc::FileError& e) {
    std::cerr << "instaro: " << e.what() << '\n';
    return 1;
  }
}
