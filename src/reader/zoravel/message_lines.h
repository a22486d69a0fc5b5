// messages.txt read back line by line from start to end, with the position of each line,
// so the message screen can peek at the next line and go back to a message's start.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace reader {

struct PositionedLine {
  std::string text;  // without its line end
  std::uint64_t position = 0;
};

class MessageLines {
 public:
  // A missing file reads as empty.
  explicit MessageLines(const std::string& path);

  // The next line (CR LF, CR or LF ends one), or nothing at the end of the file.
  std::optional<PositionedLine> next();
  // The next line without moving on.
  std::optional<PositionedLine> peek();
  void seek(std::uint64_t position);

 private:
  bool fill();

  std::ifstream in_;
  std::string buffer_;
  std::size_t at_ = 0;             // next unread byte of buffer_
  std::uint64_t bufferStart_ = 0;  // file position of buffer_[0]
};

}  // namespace reader
