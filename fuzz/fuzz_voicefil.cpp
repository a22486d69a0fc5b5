// Message lines through the speech clean-up stage and the pronunciation filter, the
// clean-up state and the quote flag carried from line to line as the reader carries them
// through a message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "reader/voicefil/speech_cleanup.h"
#include "reader/voicefil/voicefil.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool quoteFlag = false;
  reader::voicefil::CleanupState cleanup;
  fuzz::forEachLine(fuzz::asBytes(data, size), [&](std::string_view line) {
    for (const std::string& text : reader::voicefil::cleanedLines(line, cleanup)) {
      std::string filtered;
      reader::voicefil::filterLine(text, filtered, quoteFlag);
    }
    if (line.empty()) quoteFlag = false;
  });
  return 0;
}
