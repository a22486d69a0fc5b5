/*
 * Cuts text into lines, either from a file through a buffer of one piece or from a string in
 * memory. next() looks for a stop byte in the buffer and calls fill() when it runs out, so a line
 * may span pieces. bufferStart_ and at_ together give the file position, which peek() saves and
 * hands back to seek(). Ctrl-Z ends the text only for a reader made with TextEnd::kCtrlZ.
 */
#include "pc/files/line_reader.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "pc/files/files.h"

namespace pc::files {

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
constexpr char kCtrlZ = '\x1A';
constexpr std::string_view kLineEnds = "\r\n";
constexpr std::string_view kLineEndsOrCtrlZ = "\r\n\x1A";

int openIfReadable(const std::string& path) {
  if (isDirectory(path)) return -1;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

LineReader::LineReader(const std::string& path, std::uint64_t position, TextEnd end)
    : path_(resolve(path)),
      fd_(openIfReadable(path_)),
      stops_(end == TextEnd::kCtrlZ ? kLineEndsOrCtrlZ : kLineEnds),
      bufferStart_(position) {}

// Reads the piece of the file that starts at the current position; false at its end.
bool LineReader::fill() {
  // Must come before at_ is cleared, as position() adds the two: start 0 with at_ 65536 makes the
  // next piece start at 65536.
  bufferStart_ = position();
  at_ = 0;
  buffer_.resize(opened() ? kPieceSize : 0);
  buffer_.resize(opened() ? readFrom(fd_.get(), bufferStart_, buffer_.data(), kPieceSize, path_)
                          : 0);
  return !buffer_.empty();
}

std::optional<std::string> LineReader::next() {
  if (ended_ || (at_ >= buffer_.size() && !fill())) return std::nullopt;
  std::string line;
  for (;;) {
    std::size_t end = buffer_.find_first_of(stops_, at_);
    if (end == std::string::npos) {
      line.append(buffer_, at_, std::string::npos);
      at_ = buffer_.size();
      if (!fill()) return line;  // a last line without a line end
      continue;
    }
    line.append(buffer_, at_, end - at_);
    if (buffer_[end] == kCtrlZ) {
      // at_ stays on the Ctrl-Z, and next() returns nothing more until a seek clears ended_.
      at_ = end;
      ended_ = true;
      return line.empty() ? std::nullopt : std::optional<std::string>(std::move(line));
    }
    at_ = end + 1;
    if (buffer_[end] == '\r') {
      // When CR is the last byte of a piece, its LF may open the next one; without this fill that
      // LF would read as an empty line.
      if (at_ >= buffer_.size()) fill();
      if (at_ < buffer_.size() && buffer_[at_] == '\n') ++at_;
    }
    return line;
  }
}

std::optional<std::string> LineReader::peek() {
  std::uint64_t here = position();
  std::optional<std::string> line = next();
  seek(here);
  return line;
}

void LineReader::seek(std::uint64_t position) {
  ended_ = false;
  // A position inside the buffer, its end included, needs no new read; any other empties the
  // buffer and next() fills it from there.
  if (position >= bufferStart_ && position <= bufferStart_ + buffer_.size()) {
    at_ = static_cast<std::size_t>(position - bufferStart_);
    return;
  }
  buffer_.clear();
  bufferStart_ = position;
  at_ = 0;
}

LineSpan lineAt(std::string_view text, std::size_t from) {
  // Without a line end the search gives npos, which min turns into the text's size. "ab\r\ncd"
  // from 0 gives end 2 and next 4.
  std::size_t end = std::min(text.find_first_of(kLineEnds, from), text.size());
  std::size_t next = end;
  if (next < text.size() && text[next] == '\r') ++next;
  if (next < text.size() && text[next] == '\n') ++next;
  return {end, next};
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    LineSpan line = lineAt(text, pos);
    lines.emplace_back(text.substr(pos, line.end - pos));
    pos = line.next;
  }
  return lines;
}

}  // namespace pc::files
