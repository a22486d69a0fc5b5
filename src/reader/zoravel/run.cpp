#include "reader/zoravel/run.h"

#include <cctype>

#include "reader/mainmenu/main_menu.h"
#include "reader/mainmenu/screen_frame.h"
#include "reader/zoravel/auto_cycle.h"
#include "reader/zoravel/closing.h"
#include "reader/zoravel/index_build.h"
#include "reader/zoravel/open_packet.h"
#include "reader/zoravel/packet_list.h"
#include "reader/zoravel/program_end.h"
#include "reader/zoravel/reply_rescue.h"
#include "reader/zoravel/speech_program.h"
#include "reader/zoravel/startup.h"
#include "reader/zoravel/work_directory.h"

namespace reader {

namespace {

char upperKey(const std::string& key) {
  return key.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])))
                         : '\0';
}

// The menu the top level falls back to: "Q" closes the packet, "D" visits the shell, "A"
// asks for the automatic cycle; any other key shows the menu again.
[[noreturn]] void mainMenuLoop(Reader& reader, Packet& packet) {
  pc::Machine& machine = reader.machine;
  for (;;) {
    drawTitleBanner(machine);
    drawMainMenu(machine);
    switch (upperKey(machine.waitKey())) {
      case 'Q':
        closingSequence(reader, &packet, false);
      case 'D':
        dosShell(machine);
        break;
      case 'A':
        packet.automaticCycle = automaticCyclePrompt(machine, reader.config.autoCycleSetting);
        break;
      default:
        break;
    }
  }
}

}  // namespace

void run(Reader& reader) {
  pc::Machine& machine = reader.machine;
  startUp(reader);
  rescueLeftoverReplies(machine, kWorkDirectory, reader.config.packetDirectory);
  std::optional<std::string> chosen = choosePacket(reader);
  if (!chosen) {
    speechProgramOn(machine, reader.silent);
    closingSequence(reader, nullptr, false);
  }
  Packet packet = openPacket(reader, *chosen);
  buildMessageIndex(reader, packet);
  mainMenuLoop(reader, packet);
}

void runProgram(pc::Machine& machine, const std::string& commandLine) {
  for (;;) {
    Reader reader(machine, commandLine);
    try {
      run(reader);
      return;
    } catch (const RestartProgram&) {
    } catch (const EndProgram&) {
      return;
    }
  }
}

}  // namespace reader
