// A text file read line by line from a position, without holding the whole file: the
// message work file of a large packet runs to many megabytes.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace reader {

class LineFile {
 public:
  // The name is matched without regard to case. A file that cannot be opened reads as
  // having no lines; opened() tells the two apart.
  explicit LineFile(const std::string& path, std::uint64_t position = 0);

  bool opened() const { return opened_; }
  // The next line without its end (CR LF, CR or LF), or nothing at the end of the file.
  std::optional<std::string> readLine();

 private:
  std::ifstream in_;
  bool opened_ = false;
};

}  // namespace reader
