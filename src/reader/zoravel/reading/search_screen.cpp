#include "reader/zoravel/reading/search_screen.h"

#include <cctype>
#include <string>
#include <vector>

#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"
#include "pc/text/cp437.h"
#include "pc/text/numbers.h"
#include "qwk/header.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_text.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {

constexpr int kGrey = 7;
constexpr int kFrameColour = 1;
constexpr int kToColour = 9, kFromColour = 8, kConferenceColour = 5;
constexpr int kKeyColour = 4;
constexpr int kBoxTop = 17, kBoxBottom = 23;
constexpr int kValueColumn = 25, kHintColumn = 54;
constexpr std::size_t kValueWidth = kHintColumn - 1 - kValueColumn;
constexpr std::size_t kNameWidth = 25;

void drawFrame(pc::Screen& s) {
  putText(s, 18, 3, pc::repeat(77, 254), kFrameColour, kGrey);
  putText(s, 22, 3, pc::repeat(77, 254), kFrameColour, kGrey);
  for (int col : {2, 79}) {
    putText(s, 18, col, pc::repeat(1, 220), kFrameColour, kGrey);
    putText(s, 22, col, pc::repeat(1, 223), kFrameColour, kGrey);
  }
  for (int row = 19; row <= 21; ++row) {
    putText(s, row, 2, pc::repeat(1, 221), kFrameColour, kGrey);
    putText(s, row, 79, pc::repeat(1, 222), kFrameColour, kGrey);
  }
}

void label(pc::Screen& s, int row, const char* word, int colour, const char* rest) {
  s.locate(row, 4);
  printPieces(s, {{"Current ", 0}, {word, colour}, {rest, 0}});
}

void changeHint(pc::Screen& s, int row, const char* letter, const char* rest) {
  s.locate(row, kHintColumn);
  printPieces(s, {{"(", 0}, {letter, kKeyColour}, {rest, 0}});
}

// A value ends before the change hint, with a blank between them.
void value(pc::Screen& s, int row, const std::string& text, int colour) {
  s.locate(row, kValueColumn);
  printPieces(s, {{text.substr(0, kValueWidth), colour}});
}

std::string shownToName(const Selection& selection, const Config& config) {
  if (!selection.toFilter) return "ALL";
  std::string alias = pc::trimBlanks(config.alias);
  std::string shown = pc::upperCp437(selection.toName);
  if (selection.ownMail && !alias.empty()) shown += "\\" + alias;
  return shown;
}

std::string shownFromName(const Selection& selection) {
  return selection.fromFilter ? pc::upperCp437(selection.fromName) : "ALL";
}

// A choice is looked up by its numeric value, so "05" names conference 5.
std::string shownConference(const Selection& selection) {
  const std::string& choice = selection.conferenceChoice;
  if (choice.empty()) return "ALL" + std::string(kNameWidth, ' ');
  std::string name;
  if (std::isdigit(static_cast<unsigned char>(choice[0]))) {
    std::vector<ConferenceEntry> list = readConferenceList(workPath(kConferenceList));
    if (const ConferenceEntry* e = findConference(list, pc::numericValue(choice))) name = e->name;
  }
  return choice + " " + qwk::fitField(name, kNameWidth);
}

void packetLine(pc::Screen& s, const Reader& r) {
  s.locate(23, 3);
  printPieces(s, {{"QWK Name: ", 8}, {r.packet.fileName, 1}});
  s.locate(23, 37);
  printPieces(s, {{"QWK Date: ", 8}, {r.packet.packetDate, 1}});
  std::string total =
      "Total Msgs: " + pc::trimBlanks(pc::numberText(r.state.pass.totalMessageCount));
  s.locate(23, 78 - static_cast<int>(total.size()) + 1);
  printPieces(s, {{total, 8}});
}

}  // namespace

void sayFiltersInForce(const Reader& reader) {
  const Selection& selection = reader.state.selection;
  if (!selection.toFilter && !selection.fromFilter && selection.conferenceChoice.empty())
    return;  // all: no news
  reader.machine.say("In force: TO " + shownToName(selection, reader.config) + ", FROM " +
                     shownFromName(selection) + ", CONFERENCE " +
                     pc::trimBlanks(shownConference(selection)));
}

void drawStatusBox(const Reader& reader) {
  pc::Screen& s = reader.machine.screen();
  s.setWindow(kBoxTop, kBoxBottom);
  s.setColor(0, kGrey);
  s.clear();
  drawFrame(s);
  label(s, 19, "TO", kToColour, " Name   :");
  label(s, 20, "FROM", kFromColour, " Name :");
  label(s, 21, "CONF", kConferenceColour, "ERENCE:");
  changeHint(s, 19, "N", ")ame command to change");
  changeHint(s, 20, "N", ")ame command to change");
  changeHint(s, 21, "C", ")onf command to change");
  const Selection& selection = reader.state.selection;
  value(s, 19, shownToName(selection, reader.config), kToColour);
  value(s, 20, shownFromName(selection), kFromColour);
  value(s, 21, shownConference(selection), kConferenceColour);
  packetLine(s, reader);
  s.setWindow(12, 24);
  s.setColor(0, kGrey);
}

namespace {

constexpr unsigned char kSpinner[] = {'\\', 179, 196, '/', 196};
constexpr int kSpinnerRow = 13, kSpinnerColumn = 40;
struct Place {
  int row, col;
};
// The ring, clockwise from its top left corner.
constexpr Place kRing[] = {{12, 39}, {12, 40}, {12, 41}, {13, 42},
                           {14, 41}, {14, 40}, {14, 39}, {13, 38}};
constexpr int kRingSteps = 9;  // eight places lit in turn, then none
constexpr int kLitColour = 1, kRingColour = 11;

}  // namespace

SearchAnimation::SearchAnimation(pc::Screen& screen, bool onBlueScreen)
    : screen_(screen),
      numberColour_(onBlueScreen ? 15 : 4),
      labelColour_(onBlueScreen ? 11 : 8),
      textColour_(onBlueScreen ? 15 : 0) {}

void SearchAnimation::step(long long foundCount) {
  draw(spinner_, lit_, foundCount);
  advance();
  lastUnseen_ = false;
}

void SearchAnimation::stepUnseen(long long foundCount) {
  advance();
  lastUnseen_ = true;
  lastFoundCount_ = foundCount;
}

void SearchAnimation::showLastStep() {
  if (!lastUnseen_) return;
  constexpr int kSpinnerSteps = static_cast<int>(sizeof kSpinner);
  draw((spinner_ + kSpinnerSteps - 1) % kSpinnerSteps, (lit_ + kRingSteps - 1) % kRingSteps,
       lastFoundCount_);
  lastUnseen_ = false;
}

void SearchAnimation::advance() {
  spinner_ = (spinner_ + 1) % static_cast<int>(sizeof kSpinner);
  lit_ = (lit_ + 1) % kRingSteps;
}

void SearchAnimation::draw(int spinner, int lit, long long foundCount) {
  pc::Screen& s = screen_;
  int bg = s.background();
  const std::string searching = "SEARCHING";
  putText(s, 15, centreColumn(static_cast<int>(searching.size())), searching, labelColour_, bg);
  putText(s, kSpinnerRow, kSpinnerColumn, pc::repeat(1, kSpinner[spinner]), textColour_, bg);
  for (int i = 0; i < 8; ++i) {
    unsigned char mark = i % 2 == 0 ? '*' : 249;
    putText(s, kRing[i].row, kRing[i].col, pc::repeat(1, mark), i == lit ? kLitColour : kRingColour,
            bg);
  }
  std::string number = pc::numberText(foundCount);
  std::string text = number + " Messages Found";
  int col = centreColumn(static_cast<int>(text.size()));
  putText(s, 17, col, number, numberColour_, bg);
  putText(s, 17, col + static_cast<int>(number.size()), " Messages Found  ", labelColour_, bg);
}

void showSearchedConference(pc::Screen& screen, long long conference, const std::string& name,
                            bool onBlueScreen) {
  int bg = screen.background();
  int colour = onBlueScreen ? 15 : 0;
  putText(screen, 16, 30, std::string(39, ' '), colour, bg);
  std::string text = pc::trimBlanks(pc::fieldNumber(conference)) + " " + name;
  int col = centreColumn(static_cast<int>(text.size()));
  putText(screen, 16, col, text + std::string(18, ' '), colour, bg);
}

}  // namespace reader
