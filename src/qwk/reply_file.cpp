#include "qwk/reply_file.h"

#include <algorithm>

#include "pc/text/ascii_text.h"
#include "qwk/message_file.h"

namespace qwk {

std::string replyFileName(std::string_view boardId) {
  return std::string(boardId) + ".msg";
}

std::string replyPacketName(std::string_view boardId) {
  return pc::lowerAscii(boardId) + ".rep";
}

std::string replyPacketLockName(std::string_view boardId) {
  return "." + replyPacketName(boardId) + ".lock";
}

bool ReplyFile::exists() const {
  return pc::files::exists(path_);
}

std::uint64_t ReplyFile::size() const {
  return exists() ? pc::files::size(path_) : 0;
}

long long ReplyFile::nameBoard(std::string_view boardId) {
  pc::files::RecordFile file(path_, kBlockSize);
  file.put(1, fitField(boardId, kBlockSize));
  return file.count() + 1;
}

std::string ReplyFile::block1() const {
  pc::files::RecordFile file(path_, kBlockSize);
  return file.get(1);
}

std::vector<StoredReply> ReplyFile::replies() const {
  std::vector<StoredReply> replies;
  if (!exists()) return replies;
  MessageFile file(pc::files::resolve(path_));
  auto wholeBlocks = static_cast<long long>(file.size() / kBlockSize);
  for (long long at = kFirstMessageBlock; at <= wholeBlocks;) {
    Header header = file.header(at);
    long long blocks = header.blockCountValue();
    if (blocks < 1 || blocks > wholeBlocks - at + 1) break;
    replies.push_back({at, blocks, header});
    at += blocks;
  }
  return replies;
}

long long ReplyFile::nextBlock() const {
  return std::max(static_cast<long long>(size() / kBlockSize) + 1, kFirstMessageBlock);
}

std::uint64_t ReplyFile::wholeMessagesLength() const {
  std::uint64_t length = pc::files::size(path_);
  if (length <= kBlockSize) return length;
  std::vector<StoredReply> stored = replies();
  long long end =
      stored.empty() ? kFirstMessageBlock : stored.back().headerBlock + stored.back().blocks;
  return std::min(length, static_cast<std::uint64_t>(end - 1) * kBlockSize);
}

void ReplyFile::cutToWholeMessages() const {
  if (!exists()) return;
  std::uint64_t whole = wholeMessagesLength();
  if (whole < pc::files::size(path_)) pc::files::truncate(path_, whole);
}

void ReplyFile::remove(const StoredReply& reply, std::string_view boardId) const {
  std::string path = pc::files::resolve(path_);
  std::string kept = fitField(boardId, kBlockSize);
  {
    MessageFile file(path);
    auto wholeBlocks = static_cast<long long>(file.size() / kBlockSize);
    for (long long n = kFirstMessageBlock; n <= wholeBlocks; ++n)
      if (n < reply.headerBlock || n >= reply.headerBlock + reply.blocks) kept += file.block(n);
  }
  pc::files::replaceAtomically(path, kept);
}

namespace {

const ReplyFile& cutBack(const ReplyFile& file) {
  file.cutToWholeMessages();
  return file;
}

}  // namespace

ReplyAppend::ReplyAppend(const ReplyFile& file)
    : path_(file.path()),
      before_(cutBack(file).size()),
      out_(path_, kBlockSize),
      next_(file.nextBlock()) {}

long long ReplyAppend::append(std::string_view block) {
  out_.put(next_, block);
  return next_++;
}

void ReplyAppend::rewrite(long long n, std::string_view block) {
  out_.put(n, block);
}

void ReplyAppend::takeBack() {
  pc::files::truncate(path_, before_);
}

}  // namespace qwk
