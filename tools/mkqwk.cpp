// mkqwk: builds QWK packets from a readable description, or big generated ones.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "mkqwk_lib/description.h"
#include "mkqwk_lib/generator.h"
#include "mkqwk_lib/packet.h"
#include "pc/files/file_error.h"
#include "pc/programs/command_line.h"
#include "pc/text/text_sink.h"

namespace {

constexpr const char* kHelp =
    R"(Usage: mkqwk -o OUT.QWK DESCRIPTION    build a packet (a ZIP) from DESCRIPTION
       mkqwk --folder DIR DESCRIPTION  write the packet's files into DIR
       mkqwk --generate N [--conferences C] [--lines L] [--seed S] -o OUT.QWK
                                       a packet of N generated messages, the
                                       same bytes for the same options
       mkqwk --help | --version

DESCRIPTION is a file, or - for standard input. One setting per line; blank
lines and lines starting with # are skipped:

  board: Demo Board BBS          control file lines 1-7: board, city, phone,
  city: Springfield              sysop, door, date, user; line8, line9,
  phone: 555-0100                messages-line (10) and conference-count (11)
  sysop: Sysop Name              set the rest (defaults: the message count
  door: ZORAVEL,DEMO             and the number of conferences - 1)
  date: 01-22-1994,10:04:00
  user: JOHN SMITH
  conference 0 Main Board        one number and name pair per line
  conference 1 Programming
  welcome: WELCOME               written after the conferences, in this order
  news: NEWS                     (leave them out to end the file after the
  goodbye: GOODBYE               list)
  producer: Produced by ...      the packet block (block 1) of MESSAGES.DAT

  message                        a message; its settings follow, one a line:
    status: +                    status character (default blank)
    number: 17                   default: one more than the message before
    date: 01-21-94
    time: 22:13
    to: JOHN SMITH
    from: JANE DOE
    subject: Hello
    reference: 0                 default blank
    conference: 1                written as two bytes, low byte first
    text <<EOF                   lines, each ended with the 0xE3 separator
    Hello John.
    EOF
    text: one line               the same for one line
    body <<EOF                   bytes exactly as written, nothing added
    blocks: abc                  the block count field, not the real count
    active: \xE1                 also logical: (two bytes) and tag:

  raw-block <<EOF                blocks written as they stand (padded with
  ...                            blanks to 128 bytes) between the messages
  EOF
  file BLT-0.1 <<EOF             another file of the packet, lines ended CR LF
  file HEAD.LST raw <<EOF        (lf: lines ended LF; raw: nothing added)
  control <<EOF                  CONTROL.DAT exactly as written
  omit: MESSAGES.DAT             leave a file out of the packet
  truncate: 300                  cut MESSAGES.DAT to its first 300 bytes

Values lose blanks at both ends unless written in double quotation marks
("  JOHN "). Everywhere, \xHH is the byte HH and \\ a backslash.
See tools/mkqwk.md for the whole format.
)";

// A command line mkqwk cannot take: told in one line, status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string output;
  std::string folder;
  std::string description;
  bool generate = false;
  mkqwk::GenerateOptions generated;
};

long long number(const std::string& option, const std::string& text, long long low) {
  std::size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || value < low)
    throw UsageError(option + " needs a whole number of at least " + std::to_string(low));
  return value;
}

Options parseArguments(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "-o") {
      options.output = value();
    } else if (arg == "--folder") {
      options.folder = value();
    } else if (arg == "--generate") {
      options.generate = true;
      options.generated.messages = number(arg, value(), 0);
    } else if (arg == "--conferences") {
      options.generated.conferences = static_cast<int>(number(arg, value(), 1));
    } else if (arg == "--lines") {
      options.generated.lines = static_cast<int>(number(arg, value(), 0));
    } else if (arg == "--seed") {
      options.generated.seed = static_cast<std::uint32_t>(number(arg, value(), 0));
    } else if (options.description.empty() && (arg == "-" || arg[0] != '-')) {
      options.description = arg;
    } else {
      throw UsageError("unknown argument: " + arg);
    }
  }
  return options;
}

std::string readDescription(const std::string& name) {
  std::ostringstream text;
  if (name == "-") {
    text << std::cin.rdbuf();
    return text.str();
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  text << in.rdbuf();
  return text.str();
}

void run(const Options& options) {
  if (options.generate) {
    if (options.output.empty()) throw UsageError("--generate needs -o OUT.QWK");
    mkqwk::generateArchive(options.generated, options.output);
    return;
  }
  if (options.description.empty()) throw UsageError("no description given");
  if (options.output.empty() == options.folder.empty())
    throw UsageError("give either -o OUT.QWK or --folder DIR");
  mkqwk::Packet packet = mkqwk::parseDescription(readDescription(options.description));
  if (!options.output.empty())
    mkqwk::writeArchive(packet, options.output);
  else
    mkqwk::writeFolder(packet, options.folder);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = pc::command_line::argumentsOf(argc, argv);
  pc::TextSink out(stdout);
  pc::TextSink err(stderr);
  if (std::optional<int> answered =
          pc::command_line::answerHelpOrVersion("mkqwk", kHelp, args, out))
    return *answered;
  try {
    run(parseArguments(args));
    return 0;
  } catch (const UsageError& error) {
    return pc::command_line::refuse("mkqwk", error.what(), err);
  } catch (const mkqwk::DescriptionError& error) {
    std::cerr << "mkqwk: description " << error.what() << "\n";
  } catch (const pc::FileError& error) {
    std::cerr << "mkqwk: " << error.name() << ": " << error.path() << "\n";
  } catch (const std::exception& error) {
    std::cerr << "mkqwk: " << error.what() << "\n";
  }
  return 1;
}
