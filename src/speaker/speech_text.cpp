#include "speaker/speech_text.h"

#include "pc/cp437.h"

namespace speaker {

namespace {

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string speechText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    auto byte = static_cast<unsigned char>(c);
    // Control characters stay what they are; only the upper half needs the table.
    appendUtf8(out, byte < 0x80 ? static_cast<char32_t>(byte) : pc::kCp437ToUnicode[byte]);
  }
  return out;
}

}  // namespace speaker
