/*
 * Draws the fixed parts of the message index and builds the text of its rows; entryText prints
 * nothing itself. The read mark, the column header and the empty-list report each leave their own
 * window in force, while the key legend sets none and leaves the entry colours set.
 */
#include "reader/timbral/index/index_screen.h"

#include "pc/text/cp437.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_text.h"
#include "reader/shared/workfiles/index_files.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr std::string_view kColumnHeader =
    "NUM     CNF   TO                   FROM                   SUBJECT";
// The legend is placed as if it were this text and one character more.
constexpr std::string_view kLegendMeasure =
    "<SPACE BAR> Relist ■ <ARROWS/PG KEYS> Move ■ <ENTER> Select ■ <Q>uit Index"_cp;
constexpr int kWords = 0, kKeys = 4;
constexpr std::size_t kSubjectColumn = 59;

// Clamping the start gives an empty field for a short record, where substr would otherwise throw.
std::string_view field(std::string_view record, std::size_t at, std::size_t width) {
  return record.substr(std::min(at, record.size()), width);
}

}  // namespace

void showReadMark(pc::Screen& screen) {
  screen.setWindow(11, 12);
  screen.locate(11, 72);
  screen.setColor(15, 1);
  screen.print("<*> READ");
}

void showColumnHeader(pc::Screen& screen) {
  screen.setWindow(12, 13);
  screen.setColor(14, 4);
  screen.locate(12, 1);
  // A full row of blanks paints the bar across the screen before the titles are printed over it.
  screen.print(std::string(pc::Screen::kCols, ' '));
  screen.locate(12, 1);
  screen.print(kColumnHeader);
}

std::string entryText(std::string_view record) {
  std::string text;
  text += field(record, head::kNumber, head::kNumberWidth);
  text += field(record, head::kConference, head::kConferenceWidth);
  text += field(record, head::kReadMark, 1);
  text += field(record, head::kTo, 21);
  text += field(record, head::kFrom, 21);
  // The fields so far fill 56 columns (7 + 6 + 1 + 21 + 21); padding to 58 puts the subject at
  // column 59, even when a short record left fields incomplete.
  text.resize(kSubjectColumn - 1, ' ');
  text += field(record, head::kSubject, 19);
  return text;
}

void showKeyLegend(pc::Screen& screen) {
  // The measure is 74 characters and one is added, but the pieces printed take 78, as "Select Msg"
  // is longer; from column 2 they end at 79.
  screen.locate(kIndexLegendRow, centreColumn(static_cast<int>(kLegendMeasure.size()) + 1));
  screen.setBackground(kEntryBackground);
  printPieces(screen, {{"<", kWords},
                       {"SPACE BAR", kKeys},
                       {std::string("> Relist ■ <"_cp), kWords},
                       {"ARROWS/PG KEYS", kKeys},
                       {std::string("> Move ■ <"_cp), kWords},
                       {"ENTER", kKeys},
                       {std::string("> Select Msg ■ <"_cp), kWords},
                       {"Q", kKeys},
                       {">uit Index", kWords}});
  screen.setColor(kEntryColour, kEntryBackground);
}

void showNoMatches(pc::Screen& screen) {
  // The window is set before clearing so that the banner rows above 12 stay.
  screen.setWindow(12, 25);
  screen.clear();
  printCentred(screen, 17, {{"No Matches Found", 4}});
}

}  // namespace reader
