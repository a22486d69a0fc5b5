#include "reader/zoravel/run/dispatcher.h"

#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/workfiles/message_work_file.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/timbral/face.h"
#include "reader/zoravel/reading/conference_choice.h"
#include "reader/zoravel/reading/index_choice.h"
#include "reader/zoravel/reading/message_screen.h"
#include "reader/zoravel/reading/name_search.h"
#include "reader/zoravel/reading/reading_pass.h"
#include "reader/zoravel/run/main_menu_keys.h"

namespace reader {

namespace {

void emptyMessageFile() {
  pc::files::writeAll(workPath(kMessageWorkFile), {});
}

void notFound(pc::Machine& machine, const std::string& what, bool pause) {
  pc::Screen& screen = machine.screen();
  screen.setForeground(4);
  printCentred(screen, 16, what);
  machine.say(what);
  if (pause) machine.pause(kNotFoundSeconds);
}

// The values the packet list settled that the reading loop keeps changing.
void takeOver(Reader& reader, const Packet& packet) {
  if (&reader.packet != &packet) reader.packet = packet;
  ReaderState& s = reader.state;
  s.message.headerMode = packet.headerMode;
  s.message.automaticCycle = packet.automaticCycle;
  s.pass.totalMessageCount = packet.totalMessages;
  s.pendingCommand = Pending::kMainMenu;
}

}  // namespace

void reportNotFound(const Reader& reader) {
  const ReaderState& s = reader.state;
  if (s.pass.conferenceNotFound)
    notFound(reader.machine, pc::upperCp437(s.selection.conferenceChoice) + " NOT FOUND", true);
  else if (s.selection.toFilter && !s.pass.toMatched)
    notFound(reader.machine, pc::upperCp437(s.selection.toName) + " NOT FOUND", true);
  else if (s.selection.fromFilter && !s.pass.fromMatched)
    notFound(reader.machine, pc::upperCp437(s.selection.fromName) + " NOT FOUND", true);
  else
    notFound(reader.machine, "MATCH NOT FOUND", false);
}

Next dispatch(Reader& reader) {
  ReaderState& s = reader.state;
  pc::Machine& machine = reader.machine;
  pc::files::removeFile(workPath(kPageFile));
  drawTitleBanner(machine);
  machine.screen().setColor(0, 7);
  machine.screen().clear();
  if (s.pendingCommand == Pending::kNameSearch) nameSearch(reader);
  if (s.pendingCommand == Pending::kConferenceChoice) {
    emptyMessageFile();
    return conferenceChoice(reader);
  }
  if (s.pass.passFoundNothing) {
    reportNotFound(reader);
    return mainMenu(reader);
  }
  if (s.pendingCommand != Pending::kMainMenu) {
    emptyMessageFile();
    return Next::kReadingPass;
  }
  return mainMenu(reader);
}

Next runStep(Reader& reader, Next next) {
  switch (next) {
    case Next::kDispatcher:
      return dispatch(reader);
    case Next::kReadingPass:
      return readingPass(reader);
    case Next::kIndexChoice:
      return indexByPrompt(reader);
    case Next::kMessageScreen:
      return messageScreen(reader);
  }
  return Next::kDispatcher;
}

void runMainLoop(Reader& reader, const Packet& packet) {
  takeOver(reader, packet);
  Next next = Next::kDispatcher;
  for (;;) next = runStep(reader, next);
}

}  // namespace reader
