// Message lines through the pronunciation filter, the quote flag carried from line to
// line as the reader carries it through a message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "reader/voicefil/voicefil.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool quoteFlag = false;
  fuzz::forEachLine(fuzz::asBytes(data, size), [&](std::string_view line) {
    std::string filtered;
    reader::voicefil::filterLine(line, filtered, quoteFlag);
    if (line.empty()) quoteFlag = false;
  });
  return 0;
}
