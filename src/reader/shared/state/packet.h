// What the packet list and the opening of a packet settle for the rest of the run.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "pc/files/folder_lock.h"
#include "qwk/headers_dat.h"
#include "qwk/voting_dat.h"

namespace reader {

// Which optional files the unpacked packet holds.
struct Availability {
  bool bulletins = false;    // a file whose name begins "BLT-"
  bool attachments = false;  // a file whose name ends ".000"
  bool newFiles = false;     // "NEWFILES.DAT"
  bool welcome = false;      // the welcome file named in CONTROL.DAT
  bool news = false;         // the news file named in CONTROL.DAT
  bool bookmark = false;     // "HEAD.LST": the packet brought its own read marks
  // "TOREADER.EXT": the board speaks QWKE and reads its long-header lines in replies.
  bool longHeaderLines = false;
};

// How a message's header is heard: every line of it, or only the line that starts it.
enum class HeaderMode { kSpoken, kSilent };
inline constexpr HeaderMode kSpokenHeaders = HeaderMode::kSpoken;
inline constexpr HeaderMode kSilentHeaders = HeaderMode::kSilent;

struct Packet {
  std::string fileName;  // "DEMO.QWK": name, ".", extension, in capitals
  std::string baseName;  // "DEMO": the file name up to its first "."
  // The board's ID from CONTROL.DAT: a board looks for ID.REP holding ID.MSG whose block 1
  // is the ID, whatever name the packet was saved under.
  std::string boardId;
  std::string replyFile;         // the reply message file in the work directory: ID + ".msg"
  long long nextReplyBlock = 0;  // blocks the reply message file holds, plus one
  // The reply message file was found holding replies that no reply packet has yet (a
  // run that never reached its end); closing packs them as if written in this run.
  bool leftoverReplies = false;
  // Held while the packet is open: the replies brought in from the reply packet go back
  // into it on leaving, so the mail run must not send that packet meanwhile.
  std::shared_ptr<pc::files::FolderLock> replyPacketHold;
  HeaderMode headerMode = kSpokenHeaders;
  bool automaticCycle = false;
  Availability available;
  std::string welcomeFile;  // named in CONTROL.DAT, blanks trimmed
  std::string newsFile;
  std::string userName;         // CONTROL.DAT line 7 exactly as read
  std::string packetDate;       // as the status box shows it
  long long totalMessages = 0;  // counted by the index build
  // The packet's HEADERS.DAT, read when it is unpacked: full header fields by message.
  std::optional<qwk::HeadersDat> headers;

  // What the user's filters made of the packet at opening: messages left out of the
  // reading and the counts, and those marked as watched, by header block.
  std::unordered_set<long long> hiddenBlocks;
  std::unordered_set<long long> watchedBlocks;
  bool hidden(long long headerBlock) const { return hiddenBlocks.count(headerBlock) != 0; }
  bool watched(long long headerBlock) const { return watchedBlocks.count(headerBlock) != 0; }
  // Said once, at the first main menu: what the filters did, and that mail cannot be kept.
  std::string filterNotice;

  // The full header fields of the message whose header is `headerBlock`, if any.
  const qwk::HeaderFields* fieldsOf(long long headerBlock) const {
    return headers ? headers->forBlock(headerBlock) : nullptr;
  }
  // The packet's VOTING.DAT, read when it is unpacked (before a reply packet's lands on
  // it): its polls are messages of their own kind, its ballots no messages at all.
  std::optional<qwk::VotingDat> voting;
  const qwk::VotingDat* votingFile() const { return voting ? &*voting : nullptr; }
  const qwk::Poll* pollOf(long long headerBlock) const {
    return voting ? voting->pollForBlock(headerBlock) : nullptr;
  }
};

}  // namespace reader
