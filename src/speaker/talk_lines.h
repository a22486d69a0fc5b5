// The talk file, one utterance per line. A carriage return ends a line and a line feed
// right after it belongs to that end; a line feed alone is text, and so is a carriage
// return right after such a line feed. Zero bytes are dropped, a byte 0x1A ends the
// file, and a final line end is not followed by an empty line.
#pragma once

#include <string>

namespace speaker {

class TalkLines {
 public:
  explicit TalkLines(std::string content);
  bool atEnd() const { return pos_ >= data_.size(); }
  std::string next();  // "" at the end

 private:
  std::string data_;
  std::size_t pos_ = 0;
};

}  // namespace speaker
