// Message text blocks turned into the lines of the message work file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/text/text_buffer.h"

namespace qwk {

inline constexpr char kLineSeparator = '\xE3';

// A block that converts to nothing but blanks (blanks and zero bytes alone): a message's
// text leaves it out.
bool isBlankBlock(std::string_view block);

// A block as it is written: every line separator becomes CR LF, every zero byte a blank.
std::string convertBlock(std::string_view block);
void appendConverted(std::string& out, std::string_view block);
void appendConverted(pc::TextBuffer& out, std::string_view block);
// The same written at `to`, which has room for kConvertedRoom bytes a byte of the block:
// returns where it ends.
inline constexpr std::size_t kConvertedRoom = 2;
char* convertInto(char* to, std::string_view block);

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
  void addTo(pc::TextBuffer& out, std::string_view block);
  void finishTo(pc::TextBuffer& out);
  // Blocks of `blockSize` bytes one after another, as addTo takes them one by one.
  void addBlocksTo(pc::TextBuffer& out, std::string_view blocks, std::size_t blockSize);

 private:
  template <typename Out>
  void addInto(Out& out, std::string_view block);
  template <typename Out>
  void finishInto(Out& out);

  std::string held_;        // add's block held back
  std::size_t heldAt_ = 0;  // where the last block with text begins in the output
  bool holding_ = false;
};

// The whole text of a message at once, lines ending in CR LF.
std::string messageText(const std::vector<std::string>& blocks);

// The lines of a message's text.
std::vector<std::string> messageLines(const std::vector<std::string>& blocks);

// A control line of the network a message came through, for its software and not its
// reader: one opening with the byte 1 ("\x01MSGID: ..."), or written with an at sign
// ("@MSGID: ...", "@PID: ..."): a word of capitals and hyphens, then a colon.
bool isKludgeLine(std::string_view line);

}  // namespace qwk
