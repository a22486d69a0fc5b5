/*
 * Finds the message being read from two numbers of the run's state: a kept id other than 0 picks
 * the kept message file, 0 the packet's, and the header block is then read from that file.
 */
#include "reader/shared/state/current_message.h"

#include "pc/files/files.h"
#include "pc/text/numbers.h"
#include "qwk/message_file.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/message_work_file.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

std::string currentMessageFile(const ReaderState& state) {
  return state.message.currentKept != 0 ? kKeptMessageFile : kPacketMessageFile;
}

std::optional<CurrentMessage> currentMessage(const Reader& reader) {
  const ReaderState& s = reader.state;
  long long block = s.message.currentHeaderBlock;
  if (block < qwk::kFirstMessageBlock) return std::nullopt;
  CurrentMessage m;
  m.block = block;
  m.file = currentMessageFile(s);
  qwk::MessageFile messages(pc::files::resolve(workPath(m.file)));
  m.header = messages.header(block);
  m.kept = s.message.currentKept;
  if (m.kept != 0) {
    // Points into the reader's state, not at a copy, so the result must not outlive it or a change
    // of message.
    m.fields = s.message.currentKeptFields ? &*s.message.currentKeptFields : nullptr;
    m.board = s.message.currentKeptBoard;
  } else {
    m.fields = reader.packet.fieldsOf(block);
    m.board = reader.packet.boardId;
  }
  return m;
}

}  // namespace reader
