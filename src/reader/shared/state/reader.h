// The run: the machine and every part of the run's state, handed by reference to every
// screen. A screen that changes nothing takes it as `const Reader&` (the machine, a
// device, stays usable); the parts in state.h say who changes each. A restart builds a
// fresh one, so every value is back at its start.
#pragma once

#include <memory>
#include <string>

#include "mailstore/mailstore.h"
#include "pc/machine.h"
#include "reader/shared/state/config.h"
#include "reader/shared/state/packet.h"
#include "reader/shared/state/screen_links.h"
#include "reader/shared/state/speech_path.h"
#include "reader/shared/state/state.h"
#include "reader/shared/workfiles/read_marks.h"

namespace reader {

struct Reader {
  Reader(pc::Machine& m, const std::string& commandLineAsGiven);

  pc::Machine& machine;
  std::string commandLine;  // the whole command line, in capitals
  bool silent = false;      // "/S" or the settings: no speech engine, no speaking tool
  Config config;
  // Where speech goes this run: item 13, or the environment's choice. Set at start; the
  // speech path may turn it to the own engine when the user's speech-dispatcher fails.
  pc::speech_choice::Choice speechOutput;

  // From the hand-over to the reading loop on: the opened packet (settled by opening it),
  // the reading state in its parts, the other modules' screens and the speech path.
  Packet packet;
  ReaderState state;
  ScreenLinks screens;
  std::unique_ptr<SpeechPath> speech = std::make_unique<SpeechPath>();
  ReadMarks readMarks;  // head.lst's message numbers, looked up once per run
  // The user's filters, read at opening.
  mailstore::FilterSet filters{{}};
  // The packet's messages going into the archive of kept mail; a new run waits for it.
  mailstore::Filling filling;
};

}  // namespace reader
