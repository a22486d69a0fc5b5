// Leaving: the read marks saved into the packet as its bookmark, the replies moved into
// the reply packet, the work directory cleaned away and the goodbye; and the DOS shell,
// which leaves the reader for a while and comes back.
#pragma once

#include <cstdint>
#include <string>

#include "pc/machine.h"
#include "reader/shared/state/packet.h"
#include "reader/shared/state/reader.h"

namespace reader {

// Block 1 and at least one message block: a reply message file this long holds replies.
inline constexpr std::uint64_t kReplyPacketMinimum = 256;
inline constexpr const char* kLeftoverDiskFile = "NE.DSK";

// What became of the reply message file on leaving.
enum class RepliesOutcome {
  kNone,    // nothing to pack
  kPacked,  // moved into the reply packet
  kKept,    // the move failed: the file stays in the work directory
};

// The closing sequence up to the goodbye; `packet` is null when the user quit from the
// packet list before opening one. The reply message file is only ever deleted once it
// is safely inside the reply packet, or when it holds nothing that is not already there.
RepliesOutcome closePacket(Reader& reader, const Packet* packet, bool repliesWritten);

// The goodbye with its typed-out line and its closing wait.
void sayGoodbye(pc::Machine& machine);

// The whole closing sequence; ends the program (EndProgram).
[[noreturn]] void closingSequence(Reader& reader, const Packet* packet, bool repliesWritten);

// The DOS shell: a notice, then the interactive shell until the user leaves it; the
// engine is out meanwhile, so the shell's own programs may use the sound.
void dosShell(const Reader& reader);

}  // namespace reader
