/*
 * Cuts the content at the first end mark once, then hands out lines by moving one cursor forward
 * over what is left.
 */
#include "speaker/talk_lines.h"

namespace speaker {

namespace {
constexpr char kEndOfFile = 0x1A;
}

TalkLines::TalkLines(std::string content) : data_(std::move(content)) {
  std::size_t end = data_.find(kEndOfFile);
  if (end != std::string::npos) data_.resize(end);
}

std::string TalkLines::next() {
  std::string line;
  // Zero bytes leave this flag alone, so in "a\n\0\rb" the return still counts as text.
  bool afterTextLineFeed = false;
  while (pos_ < data_.size()) {
    char c = data_[pos_++];
    if (c == '\0') continue;
    if (c == '\r' && !afterTextLineFeed) {
      if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
      return line;
    }
    afterTextLineFeed = c == '\n';
    line += c;
  }
  return line;
}

}  // namespace speaker
