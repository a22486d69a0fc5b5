/*
 * Asks which name field a search covers, then for the name, and leaves the answers in the
 * selection state that the reading pass filters by. The field comes from a key press or, in index
 * mode, from the index already chosen. An empty name switches its filter off, so messages pass
 * whatever that field holds.
 */
#include "reader/zoravel/reading/name_search.h"

#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"
#include "pc/text/cp437.h"
#include "reader/shared/widgets/centre.h"
#include "reader/zoravel/reading/search_screen.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr int kKey = 4;
constexpr int kInputRow = 16, kInputColumn = 30;

// The field the names are searched in; none goes back to the main menu.
enum class Field { kTo, kFrom, kNone };

Field askField(Reader& reader) {
  ReaderState& s = reader.state;
  // Index mode asks nothing here and leaves the nothing-found flag as it is; an index by anything
  // but these two names gives kNone, which ends at the main menu.
  if (s.index.indexMode) {
    if (s.index.indexBy == IndexBy::kToName) return Field::kTo;
    return s.index.indexBy == IndexBy::kFromName ? Field::kFrom : Field::kNone;
  }
  // Drops the report of an earlier pass that found nothing before a new search is set up.
  s.pass.passFoundNothing = false;
  pc::Screen& screen = reader.machine.screen();
  screen.clear();
  printCentred(screen, 15,
               {{"Search: (", 0},
                {"T", kKey},
                {std::string(")o Field ■ ("_cp), 0},
                {"F", kKey},
                {std::string(")rom Field ■ ("_cp), 0},
                {"M", kKey},
                {")ain Menu", 0}});
  reader.machine.say("Search: T, to field. F, from field. M, main menu.");
  // Other keys are ignored, and small letters count as capitals.
  for (;;) {
    char c = pc::upperKey(reader.machine.waitKey());
    if (c == 'T') return Field::kTo;
    if (c == 'F') return Field::kFrom;
    if (c == 'M') return Field::kNone;
  }
}

// The prompt for one field's name; "=" keeps the name there is.
std::string askName(const Reader& reader, const char* field, int fieldColour,
                    const std::string& current) {
  pc::Screen& screen = reader.machine.screen();
  screen.setColor(0, 7);
  screen.clear();
  printCentred(screen, 15,
               {{"Name To Search For In [", 0},
                {field, fieldColour},
                {"] Field:  <", 0},
                {"ENTER", kKey},
                {std::string("> All ■ <"_cp), 0},
                {"=", kKey},
                {"> Retain Current", 0}});
  drawStatusBox(reader);
  sayFiltersInForce(reader);
  screen.locate(kInputRow, kInputColumn);
  std::string input = reader.machine.lineInputWithinRow();
  // Only a lone "=" keeps the current name, so "=" itself cannot be searched for; ENTER alone
  // returns an empty string.
  return input == "=" ? current : input;
}

}  // namespace

bool isOwnName(const std::string& name, const std::string& userName) {
  return pc::upperCp437(pc::trimBlanks(name)) == pc::upperCp437(pc::trimBlanks(userName));
}

void nameSearch(Reader& reader) {
  ReaderState& s = reader.state;
  Field field = askField(reader);
  if (field == Field::kNone) {
    s.pendingCommand = Pending::kMainMenu;
    return;
  }
  if (field == Field::kTo) {
    s.selection.toName = askName(reader, "TO", 9, s.selection.toName);
    s.selection.toFilter = !s.selection.toName.empty();
    s.pendingCommand = Pending::kConferenceChoice;
    // With ownMail set, the pass also accepts messages addressed to the configured alias: for user
    // "John Doe", typing "john doe" sets it.
    s.selection.ownMail = isOwnName(s.selection.toName, reader.packet.userName);
  }
  s.selection.fromName = askName(reader, "FROM", 8, s.selection.fromName);
  s.selection.fromFilter = !s.selection.fromName.empty();
  s.pendingCommand = Pending::kConferenceChoice;
}

}  // namespace reader
