// What every program does with its command line before its own work: --help and
// --version answered, an argument it does not take refused. Header only, so the small
// programs that link nothing else of the machine layer share it too. It brings no
// standard streams of its own: a program started at each pause does not pay for setting
// them up.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/product.h"
#include "pc/text/text_sink.h"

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
// "PROGRAM VERSION", to show before ending with 0. Nothing else is done then, so asking a
// program about itself never starts or stops anything.
inline std::optional<std::string> helpOrVersionText(std::string_view program,
                                                    std::string_view usage,
                                                    const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (asksForHelp(arg)) return std::string(usage);
    if (arg == "--version")
      return std::string(program) + ' ' + std::string(product::kVersion) + '\n';
  }
  return std::nullopt;
}

// The one line saying what cannot be taken.
inline std::string refusalText(std::string_view program, std::string_view problem) {
  std::string name(program);
  return name + ": " + std::string(problem) + " (" + name + " --help shows the usage)\n";
}

// The help or version text on `out`, and 0 to end with.
inline std::optional<int> answerHelpOrVersion(std::string_view program, std::string_view usage,
                                              const std::vector<std::string>& args, TextSink& out) {
  std::optional<std::string> text = helpOrVersionText(program, usage, args);
  if (!text) return std::nullopt;
  out << *text;
  return 0;
}

// The refusal on `err`; the status to end with.
inline int refuse(std::string_view program, std::string_view problem, TextSink& err) {
  err << refusalText(program, problem);
  return kMisuse;
}

// The options of a program that takes no arguments of its own, as its usage ends.
inline constexpr std::string_view kHelpAndVersionOnly =
    "  --help     show this text\n"
    "  --version  show the version\n";

// For a program that takes no arguments of its own: the status to end with at once, or
// nothing to run on. `about` is the usage before its options. It writes through the C
// library's standard output and error.
inline std::optional<int> answerWithoutArguments(std::string_view program, std::string_view about,
                                                 int argc, const char* const* argv) {
  std::vector<std::string> args = argumentsOf(argc, argv);
  std::string usage = std::string(about) + std::string(kHelpAndVersionOnly);
  if (std::optional<std::string> text = helpOrVersionText(program, usage, args)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  if (args.empty()) return std::nullopt;
  std::fputs(refusalText(program, "unknown argument: " + args.front()).c_str(), stderr);
  return kMisuse;
}

}  // namespace pc::command_line
