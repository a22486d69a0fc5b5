#include "reader/zoravel/run/run.h"

#include "reader/finding/face.h"
#include "reader/listings/face.h"
#include "reader/shared/state/speech_program.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/timbral/face.h"
#include "reader/zoravel/capture/capture.h"
#include "reader/zoravel/packet/broken_packet.h"
#include "reader/zoravel/packet/closing.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/packet/kept_mail.h"
#include "reader/zoravel/packet/open_packet.h"
#include "reader/zoravel/packet/packet_list.h"
#include "reader/zoravel/packet/reply_rescue.h"
#include "reader/zoravel/run/dispatcher.h"
#include "reader/zoravel/run/program_end.h"
#include "reader/zoravel/run/reply_links.h"
#include "reader/zoravel/run/startup.h"
#include "reader/zoravel/speech/talk_file_speech.h"

namespace reader {

void connectScreens(Reader& reader) {
  connectSpeech(reader);
  connectListings(reader.screens);
  connectCapture(reader.screens);
  connectIndexBrowser(reader.screens);
  connectReplies(reader.screens);
  connectFinding(reader.screens);
  requireConnected(reader.screens);
}

void run(Reader& reader, const std::string& givenPacket) {
  pc::Machine& machine = reader.machine;
  startUp(reader);
  rescueLeftoverReplies(machine, kWorkDirectory, reader.config.packetDirectory);
  // The packet list is heard too, so the engine starts before it. The speaker speaks
  // for this reader only: a restart makes a new one.
  speechProgramOn(reader);
  struct SpeakerOfThisRun {
    pc::Machine& machine;
    ~SpeakerOfThisRun() { machine.installSpeaker({}); }
  } speaker{machine};
  connectScreens(reader);
  // A packet that cannot be read brings the list back.
  for (std::string given = givenPacket;; given.clear()) {
    std::optional<std::string> chosen =
        given.empty() ? choosePacket(reader) : std::optional<std::string>(given);
    if (!chosen) closingSequence(reader, nullptr, false);
    if (openChosenPacket(reader, *chosen)) break;
  }
  keepPacketMail(reader);
  runMainLoop(reader, reader.packet);
}

ProgramEnd runProgram(pc::Machine& machine, const std::string& commandLine,
                      const std::string& givenPacket) {
  for (bool first = true;; first = false) {
    Reader reader(machine, commandLine);
    try {
      run(reader, first ? givenPacket : "");
      return {};
    } catch (const RestartProgram&) {
    } catch (const EndProgram& end) {
      return {end.status, end.reason};
    }
  }
}

}  // namespace reader
