/*
 * Splits section-file lines into names, keys and values, all trimmed by the one test in
 * isKeySpace. The reading functions return views into the caller's line, which must outlive them.
 */
#include "qwk/key_lines.h"

namespace qwk {

bool isKeySpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmedKeyText(std::string_view s) {
  while (!s.empty() && isKeySpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isKeySpace(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<KeyLine> splitKeyLine(std::string_view line) {
  std::size_t mark = line.find_first_of("=:");
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  return KeyLine{trimmedKeyText(line.substr(0, mark)), trimmedKeyText(line.substr(mark + 1))};
}

std::optional<std::string_view> sectionName(std::string_view line) {
  line = trimmedKeyText(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  // The leading bracket puts close at 1 or more, so the length below cannot wrap; "[a]b]" gives
  // "a]b".
  std::size_t close = line.rfind(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trimmedKeyText(line.substr(1, close - 1));
}

std::string keyValueText(std::string_view value, std::size_t limit) {
  std::string out;
  for (char c : value)
    if (static_cast<unsigned char>(c) >= 32 && c != 127) out += c;
  // Trimmed after the control characters are gone, so blanks they had shielded go too.
  out = std::string(trimmedKeyText(out));
  if (out.size() > limit) out.resize(limit);
  return out;
}

}  // namespace qwk
