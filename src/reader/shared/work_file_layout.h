// Where the parts of messages.txt begin, as the reading pass wrote them. The message
// screen tells board lines, headers and message text apart by these places, never by
// the look of a line: a message's text may hold any line at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace reader {

enum class WorkLine {
  kBoard,         // a line of the board block
  kBoardEnd,      // its last line, the number of conferences
  kPhi,           // a line of Φ before or after a message
  kMessageStart,  // "FIRST MESSAGE" or "NEW MESSAGE" with the header block
  kHeader,        // the other header lines
  kHeaderEnd,     // the line of ∞ between header and text
  kText,          // the message's own text
};

class WorkFileLayout {
 public:
  // Emptied, keeping room for `parts` parts: a pass over many messages then grows it
  // without copying.
  void clear(std::size_t parts = 0) {
    marks_.clear();
    marks_.reserve(parts);
  }
  // A part that begins at `position`; parts are added in the order of the file.
  void add(std::uint64_t position, WorkLine kind);
  // The kind of the line that begins at `position`: a line that begins no part belongs to
  // the part before it.
  WorkLine kindAt(std::uint64_t position) const;

 private:
  // A part's position and kind in eight bytes, in the order of the file: four of them
  // for every message of a pass.
  static constexpr int kKindBits = 3;
  std::vector<std::uint64_t> marks_;
};

}  // namespace reader
