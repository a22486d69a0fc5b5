#include "reader/zoravel/message_lines.h"

#include "pc/files.h"

namespace reader {

namespace {
constexpr std::size_t kPieceSize = 64 * 1024;
}

MessageLines::MessageLines(const std::string& path)
    : in_(pc::files::resolve(path), std::ios::binary) {}

// Reads the next piece of the file after what the buffer holds; false at the end.
bool MessageLines::fill() {
  if (!in_) return false;
  bufferStart_ += buffer_.size();
  buffer_.assign(kPieceSize, '\0');
  in_.read(buffer_.data(), static_cast<std::streamsize>(kPieceSize));
  buffer_.resize(static_cast<std::size_t>(in_.gcount()));
  at_ = 0;
  return !buffer_.empty();
}

std::optional<PositionedLine> MessageLines::next() {
  if (at_ >= buffer_.size() && !fill()) return std::nullopt;
  PositionedLine line;
  line.position = bufferStart_ + at_;
  for (;;) {
    std::size_t end = buffer_.find_first_of("\r\n", at_);
    if (end == std::string::npos) {
      line.text.append(buffer_, at_, std::string::npos);
      at_ = buffer_.size();
      if (!fill()) return line;  // a last line without a line end
      continue;
    }
    line.text.append(buffer_, at_, end - at_);
    at_ = end + 1;
    if (buffer_[end] == '\r') {
      if (at_ >= buffer_.size()) fill();
      if (at_ < buffer_.size() && buffer_[at_] == '\n') ++at_;
    }
    return line;
  }
}

std::optional<PositionedLine> MessageLines::peek() {
  std::uint64_t here = bufferStart_ + at_;
  std::optional<PositionedLine> line = next();
  seek(here);
  return line;
}

void MessageLines::seek(std::uint64_t position) {
  if (position >= bufferStart_ && position <= bufferStart_ + buffer_.size()) {
    at_ = static_cast<std::size_t>(position - bufferStart_);
    return;
  }
  in_.clear();
  in_.seekg(static_cast<std::streamoff>(position));
  buffer_.clear();
  bufferStart_ = position;
  at_ = 0;
}

}  // namespace reader
