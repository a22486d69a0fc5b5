// The packet search's scan at every vector width the processor runs, against the same
// search byte by byte: the first byte gives the phrase's length, the phrase follows (taken
// as CP437 and typed as its UTF-8), the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc/text/cp437.h"
#include "pc/text/text_fold.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes = fuzz::asBytes(data, size);
  if (bytes.empty()) return 0;
  std::size_t length = static_cast<unsigned char>(bytes[0]) % 24;
  bytes.remove_prefix(1);
  std::string_view typed = bytes.substr(0, length);
  std::string_view text = bytes.substr(typed.size());
  pc::FoldedPhrase phrase(pc::cp437ToUtf8(typed));
  using Width = pc::FoldedPhrase::Width;
  std::size_t expected = phrase.findInCp437(text, Width::kByteByByte);
  for (Width width : {Width::kBytes64, Width::kBytes32, Width::kBytes16, Width::kWidest})
    if (pc::FoldedPhrase::processorRuns(width) && phrase.findInCp437(text, width) != expected)
      std::abort();
  phrase.findInUtf8(text);
  return 0;
}
