// The message editor: a new message or the answer to the message being read, prepared in
// the reply work file, its header filled in on the field screen, its text written with the
// user's own editor, and stored with its carbon copies in the reply message file.
#pragma once

#include <string>

#include "pc/machine.h"
#include "reader/replymod/field_screen.h"
#include "reader/replymod/reply_writer.h"
#include "reader/shared/state/config.h"
#include "reader/shared/state/packet.h"
#include "reader/shared/state/reader.h"

namespace reader {

enum class EditorMode { kNewMessage, kReply };

// What the editor's steps work with; one per visit, so the running message counter
// starts at 0 for each.
struct EditorSession {
  // `packet`: the run's packet, whose reply file the session appends to.
  EditorSession(const Reader& r, Packet& packet);

  pc::Machine& machine;
  const Config& config;
  Packet& packet;  // the reply message file and its next free block
  ReplyCounter counter;
  std::string workFile;
  std::string conferenceList;
  std::string carbonCopyFile;
  const Reader& reader;  // whose engine goes out around the editor
};

enum class EditorEnd { kStored, kAbandoned };

// From the first pass of the field screen on: the passes, the outside editor, the carbon
// copy list, the reply append file, the message and its copies stored. The work file is
// deleted however it ends.
EditorEnd editAndStore(EditorSession& session, MessageDraft& draft);

// Opens the editor for a new message or for an answer to the current message (the
// state's current header block in MESSAGES.DAT); the state's current private flag ends
// up as the PRIVATE field left it.
EditorEnd messageEditor(Reader& reader, EditorMode mode);

}  // namespace reader
