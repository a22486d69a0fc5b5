// The reader's command line: the silent switch, a packet to open at once, the demo, and
// the answers every program gives (--help, --version, a refusal).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pc/text/text_sink.h"

namespace reader {

struct Arguments {
  bool silent = false;         // "/S" in either case, or --silent
  bool demo = false;           // --demo: the demo packet in a mail folder of its own
  std::string packet;          // a packet file to open as if chosen from the list; "" for the list
  std::optional<int> endWith;  // answered or refused: end at once with this status
  // --forget BOARD: take that board's mail out of the archive (in capitals, "" for all of
  // it with --forget --all) and end.
  std::optional<std::string> forget;
};

// Help and version go to `out`, a refusal to `err` (one line, status 2).
Arguments readArguments(const std::vector<std::string>& args, pc::TextSink& out, pc::TextSink& err);

// The command line the run is started with: "/S" when silent, else nothing.
std::string runCommandLine(const Arguments& arguments);

}  // namespace reader
