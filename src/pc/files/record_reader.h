// A file of fixed-length records read in large pieces, so a pass over many thousand
// records costs a few dozen reads and a small, fixed amount of memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/files/files_posix.h"

namespace pc::files {

class RecordReader {
 public:
  static constexpr std::size_t kPieceBytes = 64 * 1024;

  // The name is matched without regard to case; a missing file or a folder is "File not
  // found". `recordsPerPiece` 0 reads about kPieceBytes at a time.
  RecordReader(const std::string& path, std::size_t recordLength, std::size_t recordsPerPiece = 0);

  std::uint64_t size() const { return size_; }  // the file's size when it was opened
  // Records, a partial last one included.
  std::int64_t count() const { return count_; }
  // Record n, from 1: a view that lasts until the next call. The bytes of a partial last
  // record past the end read as zero; a record the file no longer holds is "Input past
  // end of file". Reading on from the last record asked for costs nothing until the piece
  // held is used up.
  std::string_view record(std::int64_t n) {
    if (n < first_ || n >= first_ + held_) fill(n);
    auto at = static_cast<std::size_t>(n - first_) * length_;
    return std::string_view(piece_.data() + at, length_);
  }

  // Records from n on, as many of the `most` as lie together in the piece held (one at
  // least): a view that lasts until the next call.
  std::string_view records(std::int64_t n, std::int64_t most) {
    if (n < first_ || n >= first_ + held_) fill(n);
    std::int64_t count = std::min(std::max<std::int64_t>(most, 1), first_ + held_ - n);
    auto at = static_cast<std::size_t>(n - first_) * length_;
    return std::string_view(piece_.data() + at, static_cast<std::size_t>(count) * length_);
  }

  // The same, the piece read anew from n when it does not hold `least` records from n on
  // (the file holding them): a walk can look through a stretch of records at once.
  std::string_view recordsHolding(std::int64_t n, std::int64_t least, std::int64_t most) {
    if (n < first_ || n + std::max<std::int64_t>(least, 1) > first_ + held_) fill(n);
    return records(n, most);
  }

  // The records from the first to the last, one a call; false after the last.
  bool next(std::string& record);

 private:
  void fill(std::int64_t first);

  std::string path_;
  Descriptor fd_;
  std::uint64_t size_ = 0;
  std::size_t length_;
  std::int64_t count_;  // worked out once: a walk asks for it at every record
  std::size_t perPiece_;
  std::string piece_;
  std::int64_t first_ = 0;  // the record piece_ starts with
  std::int64_t held_ = 0;   // records in piece_
  std::int64_t next_ = 1;   // the record next() gives
};

}  // namespace pc::files
