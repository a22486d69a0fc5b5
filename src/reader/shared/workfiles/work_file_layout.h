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
  kUtf8Text,      // the own text of a message its board sent in UTF-8: UTF-8 bytes
};

class WorkFileLayout {
 public:
  // Emptied, keeping room for `parts` parts: a pass over many messages then grows it
  // without copying.
  void clear(std::size_t parts = 0);
  // A part that begins at `position`; parts are added in the order of the file.
  void add(std::uint64_t position, WorkLine kind);
  // The kind of the line that begins at `position`: a line that begins no part belongs to
  // the part before it.
  WorkLine kindAt(std::uint64_t position) const;

 private:
  // Each part in four bytes, four parts to a message: its kind and how far it begins
  // after the part before; every 64th part, and one far from the last, starts a stretch
  // that holds its position in whole, for the search.
  static constexpr int kKindBits = 3;
  static constexpr std::uint32_t kMaxStep = (std::uint32_t{1} << (32 - kKindBits)) - 1;
  static constexpr std::size_t kStretch = 64;
  struct Stretch {
    std::uint64_t position;  // of its first part
    std::size_t first;       // that part's index
  };
  std::vector<std::uint32_t> parts_;
  std::vector<Stretch> stretches_;
  std::uint64_t last_ = 0;  // the position of the last part added
};

}  // namespace reader
