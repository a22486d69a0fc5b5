#include "qwk/message_file.h"

#include <algorithm>

#include "pc/files/file_error.h"

namespace qwk {

namespace {
constexpr auto kBlock = static_cast<long long>(kBlockSize);
}  // namespace

// The file is read front to back in large pieces, whatever its size.
MessageFile::MessageFile(const std::string& path, std::size_t blocksPerPiece)
    : blocks_(path, kBlockSize, blocksPerPiece) {}

long long MessageFile::blockCount() const {
  return blocks_.count();
}

std::string MessageFile::block(long long n) {
  if (n < 1 || n > blockCount()) return std::string(kBlockSize, '\0');
  return std::string(blocks_.record(n));
}

std::string_view MessageFile::headerBytes(long long n) {
  static constexpr char kZeros[kBlockSize] = {};
  if (n < 1 || n > blockCount()) return std::string_view(kZeros, kBlockSize);
  return blocks_.record(n);
}

Header MessageFile::header(long long n) {
  Header header;
  headerInto(header, n);
  return header;
}

void MessageFile::headerInto(Header& header, long long n) {
  decodeHeaderInto(header, headerBytes(n));
}

std::vector<std::string> MessageFile::textBlocks(long long headerBlock, long long blockCount) {
  std::vector<std::string> blocks;
  forEachTextBlock(headerBlock, blockCount,
                   [&](std::string_view block) { blocks.emplace_back(block); });
  return blocks;
}

MessageWalk::MessageWalk(MessageFile& file, long long startBlock)
    : file_(file), current_(startBlock) {}

// A header must be followed by at least one whole block of the file. A block before the
// first reads as zeros, so it ends the walk as a message number 0 does.
bool MessageWalk::atLastBlock() const {
  if (current_ < 1) return false;
  if (current_ > file_.blockCount()) return true;
  return static_cast<long long>(file_.size()) - kBlock < current_ * kBlock;
}

std::optional<Message> MessageWalk::next() {
  Message message;
  if (!next(message)) return std::nullopt;
  return message;
}

// Moves past the message whose header is at `headerBlock`: true when it is one to hand
// out, false at a vote record or the end.
bool MessageWalk::takeStep(long long headerBlock, const HeaderSteps& steps) {
  if (steps.number == 0) {
    ended_ = true;
    return false;
  }
  current_ += steps.blockCount >= 1 ? steps.blockCount : 1;
  if (!steps.voteRecord()) return true;
  return voting_ && voting_->pollForBlock(headerBlock);
}

bool MessageWalk::next(Message& message) {
  while (!ended_) {
    if (atLastBlock()) {
      ended_ = reachedEnd_ = true;
      break;
    }
    message.headerBlock = current_;
    file_.headerInto(message.header, current_);
    const Header& h = message.header;
    if (takeStep(message.headerBlock,
                 {h.status, h.numberValue(), h.blockCountValue(), h.conference}))
      return true;
  }
  return false;
}

bool MessageWalk::next(MessagePlace& place) {
  while (!ended_) {
    if (atLastBlock()) {
      ended_ = reachedEnd_ = true;
      break;
    }
    place.headerBlock = current_;
    place.steps = headerStepsOf(file_.headerBytes(current_));
    if (takeStep(place.headerBlock, place.steps)) return true;
  }
  return false;
}

WalkResult walkMessages(MessageFile& file, long long startBlock,
                        const std::function<bool(const Message&)>& use) {
  MessageWalk walk(file, startBlock);
  WalkResult result;
  while (std::optional<Message> message = walk.next()) {
    ++result.messages;
    if (!use(*message)) break;
  }
  result.reachedEnd = walk.reachedEnd();
  return result;
}

}  // namespace qwk
