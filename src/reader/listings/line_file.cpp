#include "reader/listings/line_file.h"

#include "pc/files.h"

namespace reader {

LineFile::LineFile(const std::string& path, std::uint64_t position) {
  std::string resolved = pc::files::resolve(path);
  if (pc::files::isDirectory(resolved)) return;
  in_.open(resolved, std::ios::binary);
  opened_ = in_.is_open();
  if (opened_) in_.seekg(static_cast<std::streamoff>(position));
}

std::optional<std::string> LineFile::readLine() {
  if (!opened_ || !in_.good() || in_.peek() == std::char_traits<char>::eof()) return std::nullopt;
  std::string line;
  for (int c = in_.get(); c != std::char_traits<char>::eof(); c = in_.get()) {
    if (c == '\n') break;
    if (c == '\r') {
      if (in_.peek() == '\n') in_.get();
      break;
    }
    line += static_cast<char>(c);
  }
  return line;
}

}  // namespace reader
