// Message text blocks turned into the lines of the message work file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qwk {

inline constexpr char kLineSeparator = '\xE3';

// A block as it is written: every line separator becomes CR LF, every zero byte a blank.
std::string convertBlock(std::string_view block);
void appendConverted(std::string& out, std::string_view block);

// Builds a message's text block by block, holding one block back: a block of nothing
// but blanks is dropped, the others run on into the next without a line end, and the
// last one with text loses its trailing blanks and the line break that ends the message,
// when it has one, and gets a line end.
class MessageText {
 public:
  // Takes the next text block; returns the bytes ready to be written.
  std::string add(std::string_view block);
  // The held-back last block; empty when no block had text.
  std::string finish();
  // The same two, appending every block to `out` at once and trimming the last one
  // there at the end: no block is copied on its way. One message's blocks all go to the
  // same `out`, and one object takes either these two or the two above.
  void addTo(std::string& out, std::string_view block);
  void finishTo(std::string& out);

 private:
  std::string held_;        // add's block held back
  std::size_t heldAt_ = 0;  // where the last block with text begins in the output
  bool holding_ = false;
};

// The whole text of a message at once, lines ending in CR LF.
std::string messageText(const std::vector<std::string>& blocks);

// The lines of a message's text.
std::vector<std::string> messageLines(const std::vector<std::string>& blocks);

}  // namespace qwk
