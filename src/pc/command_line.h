// What every program does with its command line before its own work: --help and
// --version answered, an argument it does not take refused. Header only, so the small
// programs that link nothing else of the machine layer share it too.
#pragma once

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/product.h"

namespace pc::command_line {

// The exit status for a command line the program cannot take.
inline constexpr int kMisuse = 2;

inline std::vector<std::string> argumentsOf(int argc, const char* const* argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

inline bool asksForHelp(std::string_view arg) {
  return arg == "--help" || arg == "-h";
}

// With --help or --version among the arguments: the usage, or the one line
// "PROGRAM VERSION", on `out`, and 0 to end with. Nothing else is done then, so asking a
// program about itself never starts or stops anything.
inline std::optional<int> answerHelpOrVersion(std::string_view program, std::string_view usage,
                                              const std::vector<std::string>& args,
                                              std::ostream& out = std::cout) {
  for (const std::string& arg : args) {
    if (asksForHelp(arg)) {
      out << usage;
      return 0;
    }
    if (arg == "--version") {
      out << program << ' ' << product::kVersion << '\n';
      return 0;
    }
  }
  return std::nullopt;
}

// One line on `err` saying what cannot be taken; the status to end with.
inline int refuse(std::string_view program, std::string_view problem,
                  std::ostream& err = std::cerr) {
  err << program << ": " << problem << " (" << program << " --help shows the usage)\n";
  return kMisuse;
}

// The options of a program that takes no arguments of its own, as its usage ends.
inline constexpr std::string_view kHelpAndVersionOnly =
    "  --help     show this text\n"
    "  --version  show the version\n";

// For a program that takes no arguments of its own: the status to end with at once, or
// nothing to run on. `about` is the usage before its options.
inline std::optional<int> answerWithoutArguments(std::string_view program, std::string_view about,
                                                 int argc, const char* const* argv) {
  std::vector<std::string> args = argumentsOf(argc, argv);
  std::string usage = std::string(about) + std::string(kHelpAndVersionOnly);
  if (std::optional<int> answered = answerHelpOrVersion(program, usage, args)) return answered;
  if (!args.empty()) return refuse(program, "unknown argument: " + args.front());
  return std::nullopt;
}

}  // namespace pc::command_line
