// Message text blocks as a board sends them, turned into the lines of messages.txt.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/files/line_reader.h"
#include "qwk/header.h"
#include "qwk/text.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes = fuzz::asBytes(data, size);
  std::vector<std::string> blocks;
  qwk::MessageText text;
  std::string written;
  for (std::size_t at = 0; at < bytes.size(); at += qwk::kBlockSize) {
    std::string block(bytes.substr(at, qwk::kBlockSize));
    block.resize(qwk::kBlockSize, ' ');
    qwk::convertBlock(block);
    written += text.add(block);
    blocks.push_back(std::move(block));
  }
  written += text.finish();
  // Block by block and all at once must agree.
  if (written != qwk::messageText(blocks)) std::abort();
  qwk::messageLines(blocks);
  pc::files::splitLines(bytes);
  return 0;
}
