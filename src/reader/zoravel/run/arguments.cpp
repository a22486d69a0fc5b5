#include "reader/zoravel/run/arguments.h"

#include "pc/product.h"
#include "pc/programs/command_line.h"
#include "pc/text/ascii_text.h"

namespace reader {

namespace {

constexpr const char* kProgram = pc::product::kReader;

constexpr const char* kUsage = R"(Usage: zoravel [/S | --silent] [PACKET.QWK]
       zoravel --demo [/S | --silent]
       zoravel --forget BOARD | --forget --all

The offline mail reader for QWK packets that reads the mail aloud. Started in
the folder of zoravel.cfg (else in ~/.config/zoravel/ when that holds one), it
lists the packets of the packet folder; Enter opens one.

  /S, --silent  read silently: no speech engine, no speaking tool
  PACKET.QWK    open this packet at once, as if chosen from the list; a
                packet from elsewhere is copied into the packet folder first
  --demo        read the demo packet in a mail folder of its own
                (~/.local/share/zoravel/demo/)
  --forget BOARD  take the mail of the board with this ID out of the archive
                of kept mail; --forget --all takes all of it
  --help        show this text
  --version     show the version

instaro makes zoravel.cfg; man zoravel tells the rest.
)";

bool isSilentSwitch(const std::string& arg) {
  return pc::upperAscii(arg) == "/S" || arg == "--silent";
}

}  // namespace

Arguments readArguments(const std::vector<std::string>& args, pc::TextSink& out,
                        pc::TextSink& err) {
  namespace cl = pc::command_line;
  Arguments arguments;
  arguments.endWith = cl::answerHelpOrVersion(kProgram, kUsage, args, out);
  if (arguments.endWith) return arguments;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--forget") {
      if (i + 1 == args.size() || args[i + 1].empty() ||
          (args[i + 1].front() == '-' && args[i + 1] != "--all"))
        arguments.endWith = cl::refuse(kProgram, "--forget needs a board's ID or --all", err);
      else
        arguments.forget = args[i + 1] == "--all" ? "" : pc::upperAscii(args[i + 1]);
      ++i;
    } else if (isSilentSwitch(arg)) {
      arguments.silent = true;
    } else if (arg == "--demo") {
      arguments.demo = true;
    } else if (arg.empty() || arg.front() == '-') {
      arguments.endWith = cl::refuse(kProgram, "unknown argument: " + arg, err);
    } else if (!arguments.packet.empty()) {
      arguments.endWith = cl::refuse(kProgram, "one packet at a time: " + arg, err);
    } else {
      arguments.packet = arg;
    }
    if (arguments.endWith) return arguments;
  }
  if (arguments.forget && (arguments.demo || !arguments.packet.empty() || args.size() > 2))
    arguments.endWith = cl::refuse(kProgram, "--forget goes alone", err);
  else if (arguments.demo && !arguments.packet.empty())
    arguments.endWith =
        cl::refuse(kProgram, "--demo opens the demo packet, not " + arguments.packet, err);
  return arguments;
}

std::string runCommandLine(const Arguments& arguments) {
  return arguments.silent ? "/S" : "";
}

}  // namespace reader
