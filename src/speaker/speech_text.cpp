#include "speaker/speech_text.h"

#include "pc/text/cp437.h"

namespace speaker {

std::string speechText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    auto byte = static_cast<unsigned char>(c);
    // Control characters stay what they are; only the upper half needs the table.
    pc::appendUtf8(out, byte < 0x80 ? static_cast<char32_t>(byte) : pc::kCp437ToUnicode[byte]);
  }
  return out;
}

}  // namespace speaker
