// A file written from start to end in large pieces, so that an index of many thousand
// records costs a handful of writes and a small, fixed amount of memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/files/output_file.h"
#include "pc/text/text_buffer.h"

namespace reader {

class SequentialFile {
 public:
  static constexpr std::size_t kPieceSize = 64 * 1024;

  // Creates the file empty (a file of that name in any case is replaced). It is written a
  // piece of about `pieceSize` bytes at a time.
  explicit SequentialFile(const std::string& path, std::size_t pieceSize = kPieceSize);
  ~SequentialFile();  // writes what is left; close() reports a failure instead
  SequentialFile(const SequentialFile&) = delete;
  SequentialFile& operator=(const SequentialFile&) = delete;

  void write(std::string_view bytes);
  // Lets `fill` append to what is waiting to be written, in place: a caller that puts
  // text together piece by piece copies it once, not twice.
  template <typename Fill>
  void writeWith(Fill&& fill) {
    fill(pending_);
    if (pending_.size() >= pieceSize_) flush();
  }
  void close();
  // Bytes written so far: the position of the next write.
  std::uint64_t written() const { return flushed_ + pending_.size(); }

 private:
  void flush();

  std::optional<pc::files::OutputFile> file_;
  std::size_t pieceSize_;
  pc::TextBuffer pending_;
  std::uint64_t flushed_ = 0;  // bytes handed to the file
};

}  // namespace reader
