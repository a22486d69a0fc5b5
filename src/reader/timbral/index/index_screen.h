// What the message index shows under the title banner: the "<*> READ" mark over the
// banner's last row, the column header, one row per listed message, the key legend and
// the report of an empty list.
#pragma once

#include <string>
#include <string_view>

#include "pc/terminal/screen.h"

namespace reader {

inline constexpr int kIndexFirstRow = 13;  // the first entry of a page
inline constexpr int kIndexLastRow = 22;   // the tenth
inline constexpr int kIndexRowsPerPage = kIndexLastRow - kIndexFirstRow + 1;
inline constexpr int kIndexListBottom = 24;
inline constexpr int kIndexLegendRow = 23;

inline constexpr int kEntryColour = 8, kEntryBackground = 7;
inline constexpr int kHighlightColour = 0, kHighlightBackground = 11;

// Row 11, columns 72 to 79; leaves the window at rows 11 to 12.
void showReadMark(pc::Screen& screen);

// Row 12 on its bar; leaves the window at rows 12 to 13.
void showColumnHeader(pc::Screen& screen);

// One list row for a head.lst record: its fields as stored, blanks included, the message
// number at column 1, the conference at 8, the read mark at 14, and the first 21, 21 and
// 19 characters of addressed-to, from and subject at 15, 36 and 59.
std::string entryText(std::string_view record);

// Row 23, columns 2 to 79; then colour 8 on 7.
void showKeyLegend(pc::Screen& screen);

// Clears rows 12 to 25 and says so on row 17.
void showNoMatches(pc::Screen& screen);

}  // namespace reader
