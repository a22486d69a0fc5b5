// A text file read line by line in large pieces, never held whole (the message work file
// of a large packet runs to many megabytes): CR LF, CR or LF ends a line, and a line is
// read again from any position a reader has seen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/files/files_posix.h"

namespace pc::files {

// Whether a Ctrl-Z byte (0x1A) ends the text, as it ends a text file an editor saved.
enum class TextEnd { kFileEnd, kCtrlZ };

class LineReader {
 public:
  // The name is matched without regard to case. A file that cannot be opened (missing,
  // a folder) reads as having no lines; opened() tells the two apart. A read that fails
  // once the file is open throws the file error.
  explicit LineReader(const std::string& path, std::uint64_t position = 0,
                      TextEnd end = TextEnd::kFileEnd);

  bool opened() const { return fd_.get() >= 0; }
  // The next line without its end, or nothing at the end of the text.
  std::optional<std::string> next();
  // The next line without moving on.
  std::optional<std::string> peek();
  // Where the next line starts.
  std::uint64_t position() const { return bufferStart_ + at_; }
  void seek(std::uint64_t position);

 private:
  bool fill();

  std::string path_;
  Descriptor fd_;
  std::string_view stops_;
  std::string buffer_;
  std::size_t at_ = 0;             // next unread byte of buffer_
  std::uint64_t bufferStart_ = 0;  // file position of buffer_[0]
  bool ended_ = false;             // at the Ctrl-Z
};

// The line of `text` that starts at `from`: where it ends, and where the next one starts
// after its line end.
struct LineSpan {
  std::size_t end;
  std::size_t next;
};
LineSpan lineAt(std::string_view text, std::size_t from);

// Text in memory cut into lines by the same rule; a last line end adds no empty line.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace pc::files
