// The whole header fields of the replies in a reply message file, for a board that reads
// HEADERS.DAT: kept in a file beside the reply message file while replies are written,
// and turned into the reply packet's HEADERS.DAT when it is made. A record is found by
// the bytes of its message's header block, not by where the message stands, so taking a
// message out of the reply file (which moves those after it) needs nothing here, and a
// record whose message is gone is never used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qwk/headers_dat.h"
#include "qwk/reply_file.h"

namespace qwk {

// The name of the records file beside the reply message file `replyFileName`.
std::string replyHeadersName(std::string_view replyFileName);

// The key a record of a stored message is found by: a hash of its header block, whose
// date, time, counter, names and subject make it the message's own.
std::uint64_t replyRecordKey(std::string_view headerBlock);

class ReplyHeaders {
 public:
  explicit ReplyHeaders(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }
  bool exists() const;
  // Creates the file, empty, if it is missing: the board reads HEADERS.DAT.
  void create() const;

  // The fields of the message whose header block is `headerBlock` (128 bytes).
  void add(std::string_view headerBlock, const HeaderFields& fields) const;

  // The record of the message whose header block is `headerBlock`, if it has one.
  std::optional<HeaderFields> find(std::string_view headerBlock) const;

  // The reply packet's HEADERS.DAT for the messages `replies` holds: a section for every
  // one, keyed by its header block's offset. A message without a record gets the names
  // and subject of its header block.
  std::string headersDat(const ReplyFile& replies) const;

  // Records for the messages of `replies` from the HEADERS.DAT their reply packet carried.
  void takeFrom(const ReplyFile& replies, std::string_view headersDat) const;

 private:
  HeadersDat records() const;

  std::string path_;
};

}  // namespace qwk
