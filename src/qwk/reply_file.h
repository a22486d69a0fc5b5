// The reply message file a reply packet carries: block 1 names the board the replies go
// to, the messages follow from block 2, each one header block and its text blocks. This
// reader writes it a message at a time, so a run broken off may leave a message cut short
// at its end; every reader of the file takes only the whole messages before such a tail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/files/files.h"
#include "qwk/header.h"

namespace qwk {

// The reply message file's name for the board `boardId` (in the work folder and in the
// reply packet).
std::string replyFileName(std::string_view boardId);

// The name a new reply packet for the board `boardId` gets beside its packet: in lower
// case, the name other readers on this system look for; boards take it in any case, and an
// earlier reply packet is found in any case.
std::string replyPacketName(std::string_view boardId);

// The lock beside the reply packet that the reader holds while a packet of the board is
// open (it packs the replies it brought in back with the new ones), and the mail run while
// it moves the reply packet away to send it: so no reply is sent twice.
std::string replyPacketLockName(std::string_view boardId);

struct StoredReply {
  long long headerBlock = 0;
  long long blocks = 0;  // header block included
  Header header;
};

class ReplyFile {
 public:
  explicit ReplyFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  bool exists() const;
  // Bytes in the file; 0 when it is missing.
  std::uint64_t size() const;

  // Creates the file, or names the board again in one that holds replies: block 1 holds
  // the name `boardId`. Returns the next free block.
  long long nameBoard(std::string_view boardId);
  // Block 1 as it stands, blanks included; blanks for a file without one.
  std::string block1() const;

  // The messages from block 2 on. The walk stops at a block count below 1 and at a
  // message that would run past the end of the file, so a damaged file lists what is
  // sound in it and the walk always ends.
  std::vector<StoredReply> replies() const;
  // The blocks the file holds, plus one: where the next message goes (never block 1,
  // even in a file that lost it).
  long long nextBlock() const;

  // The length the file has once cut back to its last whole message.
  std::uint64_t wholeMessagesLength() const;
  // Cuts away what follows the last whole message (text blocks under a header never
  // written). A missing file is left missing.
  void cutToWholeMessages() const;

  // Rewrites the file without the message's blocks, block 1 naming `boardId`; written
  // beside the old file and renamed over it.
  void remove(const StoredReply& reply, std::string_view boardId) const;

 private:
  std::string path_;
};

// One message appended to a reply file: the file is first cut back to its whole messages;
// blocks then go on at its end, and a block already appended (the header, written last
// once the message's length is known) may be written again. A message the disk could not
// take in full is taken out again with `takeBack`: the file then ends with its last whole
// message, where the next one goes.
class ReplyAppend {
 public:
  explicit ReplyAppend(const ReplyFile& file);

  // Where the next appended block goes.
  long long nextBlock() const { return next_; }
  // Appends one block (padded with blanks or cut to 128 bytes); returns its number.
  long long append(std::string_view block);
  // Writes block `n` again, one this append added.
  void rewrite(long long n, std::string_view block);
  // Cuts the file back to its length before the append.
  void takeBack();

 private:
  std::string path_;
  std::uint64_t before_;
  pc::files::RecordFile out_;
  long long next_;
};

}  // namespace qwk
