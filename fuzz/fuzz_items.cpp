// The item reader over any text: zoravel.cfg, conf.lst and CONTROL.DAT are read with it.
// The first byte picks, bit by bit, whether each read is an item or a whole line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc/files/file_error.h"
#include "pc/files/text_reader.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned pattern = data[0];
  pc::TextReader reader(std::string(fuzz::asBytes(data + 1, size - 1)), "FUZZ.TXT");
  try {
    for (unsigned read = 0;; ++read) {
      if (read > size + 1) std::abort();  // each read must consume something
      if (pattern >> (read % 8) & 1)
        reader.readItem();
      else
        reader.readLine();
    }
  } catch (const pc::FileError& e) {
    if (e.name() != pc::kInputPastEnd) std::abort();
  }
  return 0;
}
