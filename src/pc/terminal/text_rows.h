// A stored line laid out in screen rows: tabs expanded, long lines wrapped at a blank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/terminal/screen.h"

namespace pc {

inline constexpr std::size_t kTabWidth = 8;
inline constexpr std::size_t kScreenWidth = 80;

// Each tab becomes the blanks up to the next multiple of eight columns from the line's
// start.
std::string expandTabs(std::string_view text);

// The rows a line fills on a screen `width` columns wide, trailing blanks removed from
// each. A line breaks at its last blank that leaves at most `width` characters on the
// row (the blanks at the break are not shown); a word longer than the row is cut and
// goes on at the start of the next. An empty line is one empty row.
std::vector<std::string> wrapRows(std::string_view text, std::size_t width = kScreenWidth);

// Both: the rows a message line fills on the screen.
std::vector<std::string> screenRows(std::string_view line);

// One column of a row of UTF-8 text: a CP437 byte, or a character CP437 lacks with a
// one-byte look-alike. A wide character takes two columns, the second kWideRest.
struct ScreenCharacter {
  std::uint8_t byte = ' ';
  char32_t unicode = 0;
  bool wide = false;
};

// A line of UTF-8 text laid out as screenRows lays out a CP437 one, by columns: a wide
// character is never split between two rows.
std::vector<std::vector<ScreenCharacter>> utf8ScreenRows(std::string_view line,
                                                         std::size_t width = kScreenWidth);

}  // namespace pc
