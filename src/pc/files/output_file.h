// A file written from start to end through one open descriptor: a long run of writes
// (a reading pass writes hundreds of megabytes) costs one open, not one per piece. An
// existing file is written over in place and cut to the new length at the end, so its
// cached pages are reused rather than all freed at the start and taken again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc::files {

class OutputFile {
 public:
  // Creates the file, or takes the one of that name in any case; when the writing ends
  // (close, or the object going away) it holds what was written and nothing more.
  explicit OutputFile(const std::string& path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  void close();  // reports a failure the last writes left behind

 private:
  bool cutToWritten();

  std::string path_;
  int fd_;
  std::uint64_t written_ = 0;
};

}  // namespace pc::files
