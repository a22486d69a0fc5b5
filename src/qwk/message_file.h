// MESSAGES.DAT: 128-byte blocks numbered from 1, read one block at a time. Block 1 is
// the packet's own header block; messages start at block 2.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "pc/files/record_reader.h"
#include "qwk/header.h"
#include "qwk/voting_dat.h"

namespace qwk {

inline constexpr long long kFirstMessageBlock = 2;

class MessageFile {
 public:
  // A missing file is "File not found". `blocksPerPiece` 0 reads the file in the record
  // reader's usual pieces; a walk over the whole file may take larger ones.
  explicit MessageFile(const std::string& path, std::size_t blocksPerPiece = 0);

  std::uint64_t size() const { return blocks_.size(); }
  // Blocks the file holds, a partial last block included.
  long long blockCount() const;
  // Block n, always 128 bytes: bytes past the end of the file read as zero.
  std::string block(long long n);
  // Block n where it lies in the piece read (zeros past the end of the file): a view that
  // lasts until the next read.
  std::string_view headerBytes(long long n);
  // Decoded where the block lies in the piece read, without a copy of it.
  Header header(long long n);
  void headerInto(Header& header, long long n);

  // The text blocks of a message, in order: block count - 1 blocks after the header, as
  // far as the file holds them. A malformed count (below 1) gives none. A block count
  // that runs far on (a damaged header) still holds only one piece in memory.
  template <typename Use>
  void forEachTextBlock(long long headerBlock, long long blockCount, Use&& use) {
    if (headerBlock < 1 || blockCount < 2) return;
    long long last = std::min(headerBlock + (blockCount - 1), this->blockCount());
    for (long long n = headerBlock + 1; n <= last; ++n) {
      if constexpr (std::is_same_v<decltype(use(std::string_view())), bool>) {
        if (!use(blocks_.record(n))) return;  // a use that answers false has seen enough
      } else {
        use(blocks_.record(n));
      }
    }
  }
  // The same blocks a stretch at a time: as many as lie together in the piece read.
  template <typename Use>
  void forEachTextRun(long long headerBlock, long long blockCount, Use&& use) {
    if (headerBlock < 1 || blockCount < 2) return;
    long long last = std::min(headerBlock + (blockCount - 1), this->blockCount());
    for (long long n = headerBlock + 1; n <= last;) {
      std::string_view run = blocks_.records(n, last - n + 1);
      if constexpr (std::is_same_v<decltype(use(std::string_view())), bool>) {
        if (!use(run)) return;  // a use that answers false has seen enough
      } else {
        use(run);
      }
      n += static_cast<long long>(run.size() / kBlockSize);
    }
  }
  std::vector<std::string> textBlocks(long long headerBlock, long long blockCount);
  // The blocks from n on that lie together in one piece read, read anew from n when the
  // piece held does not have `least` of them: a view that lasts until the next read.
  std::string_view blocksFrom(long long n, long long least) {
    return blocks_.recordsHolding(n, least, blockCount() - n + 1);
  }

 private:
  pc::files::RecordReader blocks_;
};

struct Message {
  long long headerBlock = 0;
  Header header;
};

// A message's place in the walk, with only the fields the walk steps by decoded.
struct MessagePlace {
  long long headerBlock = 0;
  HeaderSteps steps;
};

// The walk over the messages from a start block: each message is one header block and
// its text blocks, the next header lies block count blocks further on.
class MessageWalk {
 public:
  explicit MessageWalk(MessageFile& file, long long startBlock = kFirstMessageBlock);

  // The next message, or nothing once the walk has ended: at a header that is the last
  // block of the file (no full block follows it), at a message number whose value is
  // 0, or past the end of the file. A malformed block count moves on by one block.
  // Vote records are stepped over: the walk goes on after them, except at the polls of
  // the file given to `showPolls`.
  std::optional<Message> next();
  // The same into `message`, reused from one message to the next; false once ended.
  bool next(Message& message);
  // The same message's place alone, its header left in the file to be decoded when it is
  // wanted whole.
  bool next(MessagePlace& place);
  // Whether the walk ended because the file had no further message block.
  bool reachedEnd() const { return reachedEnd_; }
  // The polls of this file are messages to the walk (none: no poll is).
  void showPolls(const VotingDat* voting) { voting_ = voting; }

 private:
  bool atLastBlock() const;
  bool takeStep(long long headerBlock, const HeaderSteps& steps);

  MessageFile& file_;
  long long current_;
  bool ended_ = false;
  bool reachedEnd_ = false;
  const VotingDat* voting_ = nullptr;
};

struct WalkResult {
  long long messages = 0;   // messages handed to the callback
  bool reachedEnd = false;  // as MessageWalk::reachedEnd
};

// Walks from `startBlock`, handing each message to `use` until it returns false or the
// walk ends.
WalkResult walkMessages(MessageFile& file, long long startBlock,
                        const std::function<bool(const Message&)>& use);

}  // namespace qwk
