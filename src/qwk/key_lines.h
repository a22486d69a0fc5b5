// The line rules the boards' section files share (HEADERS.DAT, VOTING.DAT): "[name]"
// opens a section, "Key = value" or "Key: value" (split at the first of the two marks)
// gives a key, keys match without regard to case, and blanks around either are no part.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qwk {

// Lines may end in CR LF and indent with tabs: all of it is space around a key or value.
bool isKeySpace(char c);
std::string_view trimmedKeyText(std::string_view s);

struct KeyLine {
  std::string_view key;
  std::string_view value;
};
std::optional<KeyLine> splitKeyLine(std::string_view line);

// The name of a "[name]" line (up to its last "]", blanks trimmed); nothing for a line
// that opens no section.
std::optional<std::string_view> sectionName(std::string_view line);

// A value as a section line can carry it: control characters out (a line end would start
// a key of its own), blanks at either end trimmed, cut to `limit` bytes.
std::string keyValueText(std::string_view value, std::size_t limit);

// Calls `use(line)` for each line of `text`, LF-ended, the last one unended.
template <typename Use>
void forEachLine(std::string_view text, Use&& use) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    use(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

}  // namespace qwk
