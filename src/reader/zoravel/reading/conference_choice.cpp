/*
 * Turns what the user types into the conference of a reading pass. conferenceChoice loops on the
 * prompt until the input is usable, lets the paged list supply a number if asked, then looks the
 * choice up in conf.lst. The choice as typed lives in the shared reader state between calls, which
 * is what "=" retains, while the number and name found are worked out afresh. Ways back to the
 * main menu set pendingCommand before returning to the dispatcher.
 */
#include "reader/zoravel/reading/conference_choice.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "pc/text/numbers.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/zoravel/reading/search_screen.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr int kKey = 4;
constexpr int kInputRow = 16, kInputColumn = 30;
constexpr int kListPromptRow = 23;
constexpr int kEntriesPerRow = 3;
// Each entry is 26 columns and a blank column parts it from the next, hence steps of 27; the third
// one's bar falls on column 80.
constexpr int kEntryColumns[kEntriesPerRow] = {1, 28, 55};

bool startsWithDigit(const std::string& text) {
  // The cast matters: std::isdigit is undefined for negative values, which characters above 127
  // can be where char is signed.
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

bool isMain(const std::string& input) {
  return input == "M" || input == "m";
}
bool isList(const std::string& input) {
  return input == "L" || input == "l";
}

void notByNumber(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  screen.setForeground(4);
  printCentred(screen, 18, "Conferences Must Be Referenced By Number");
  machine.say("Conferences Must Be Referenced By Number");
  // Callers clear or redraw the screen next, so the message would vanish without this wait.
  machine.pause(kNotByNumberSeconds);
}

void drawPrompt(pc::Screen& screen) {
  screen.setColor(0, 7);
  screen.clear();
  printCentred(screen, 15,
               {{"Conf #", 5},
                {" to Scan:  <", 0},
                {"Enter", kKey},
                {std::string("> All ■ <"_cp), 0},
                {"L", kKey},
                {std::string("> List ■ <"_cp), 0},
                {"=", kKey},
                {std::string("> Retain Current ■ <"_cp), 0},
                {"M", kKey},
                {">ain", 0}});
}

std::string readAt(pc::Machine& machine, int row, int col) {
  machine.screen().locate(row, col);
  return machine.lineInputWithinRow();
}

// One entry of conf.cnt at column `col` of the cursor's row, 26 columns with its "|".
// A five-digit conference or a count of five digits or more takes room from the name,
// never a digit from the numbers.
void printEntry(pc::Screen& screen, const CountRecord& record, int col) {
  constexpr std::size_t kNameColumn = 5;
  constexpr int kCountColumn = 19, kBarColumn = 25, kLongestName = 13;
  // The row comes from the cursor, so the caller must have placed it before the first entry of a
  // row.
  int row = screen.row();
  auto at = [&](int c, const std::string& text, int colour) {
    screen.locate(row, c);
    screen.setForeground(colour);
    screen.print(text);
  };
  std::string number = pc::trimRight(record.conference);
  // Leading blanks are dropped only when the number would overrun its 5 columns; otherwise they
  // stay and keep the padding of the record.
  if (number.size() > kNameColumn) number = pc::trimLeft(number);
  const std::string count = "(" + pc::trimBlanks(record.count) + ")";
  // Offsets count from `col`. Number 123 with count 45 puts the name at 5 and "(45)" at 19,
  // leaving 13 columns for the name. Number 12345 with count 12345 moves the name to 6 and
  // "(12345)" to 18, leaving 18 - 1 - 6 = 11.
  const int nameColumn = static_cast<int>(std::max(kNameColumn, number.size() + 1));
  const int countColumn = std::min(kCountColumn, kBarColumn - static_cast<int>(count.size()));
  const int nameWidth = std::min(kLongestName, countColumn - 1 - nameColumn);
  at(col,
     number.size() < kNameColumn ? number + std::string(kNameColumn - number.size(), ' ') : number,
     1);
  // The floor of 0 is needed because a negative width cast to size_t would be huge and print the
  // whole name.
  at(col + nameColumn, record.name.substr(0, static_cast<std::size_t>(std::max(0, nameWidth))), 0);
  at(col + countColumn, count, 9);
  at(col + kBarColumn, "|", 8);
  // Leaves the cursor on this row, from which the next entry and the list's step to a new row both
  // take their position.
  screen.locate(row, col + kBarColumn + 1);
}

// Number, name and count, as the entry shows them but with the name whole.
std::string spokenEntry(const CountRecord& record) {
  std::string count = pc::trimBlanks(record.count);
  return pc::trimBlanks(record.conference) + " " + pc::trimBlanks(record.name) + ", " + count +
         (count == "1" ? " message" : " messages");
}

// The conferences of conf.cnt, 30 to a page; returns the number typed, or nothing for "M".
std::optional<std::string> conferenceList(Reader& reader) {
  pc::Machine& machine = reader.machine;
  pc::Screen& screen = machine.screen();
  reader.state.message.readCount = reader.state.pass.foundCount = 0;
  screen.setColor(0, 7);
  screen.clear();
  pc::files::RecordFile counts(workPath(kConferenceCounts), count::kRecordLength);
  // The record to show next, counted from 1 and carried from page to page. With 65 conferences the
  // pages start at 1, 31 and 61.
  std::int64_t next = 1;
  for (;;) {
    int onPage = 0;
    for (; next <= counts.count() && onPage < kConferencesPerPage; ++next, ++onPage) {
      // Moves down before the 4th, 7th and later entries that begin a row, not before the first,
      // so a full page takes 10 rows.
      if (onPage > 0 && onPage % kEntriesPerRow == 0) screen.locate(screen.row() + 1, 1);
      CountRecord record = decodeCountRecord(counts.get(next));
      printEntry(screen, record, kEntryColumns[onPage % kEntriesPerRow]);
      machine.say(spokenEntry(record));
    }
    printCentred(screen, kListPromptRow,
                 {{"Conference <", 0},
                  {"#", kKey},
                  {std::string("> ■ <"_cp), 0},
                  {"ENTER", kKey},
                  {std::string("> For More ■ <"_cp), 0},
                  {"M", kKey},
                  {">ain Menu", 0}});
    std::string input = machine.lineInput();
    screen.setColor(0, 7);
    screen.clear();
    if (input.empty()) {
      // Enter after the last page starts over: with 65 records `next` stands at 66 here and goes
      // back to 1.
      if (next > counts.count()) next = 1;
      continue;
    }
    if (isMain(input)) return std::nullopt;
    if (!startsWithDigit(input)) {
      notByNumber(machine);
      screen.setColor(0, 7);
      screen.clear();
      // A refused input brings the list back from its first page, not the page it was typed on.
      next = 1;
      continue;
    }
    return input;
  }
}

// What a line typed at the conference prompt asks for.
enum class ConferenceInput { kMainMenu, kList, kRetain, kTyped, kNotANumber };

// Enter alone is typed too: an empty choice is all conferences. A text that starts with
// "L" but is more than "L" is looked up as typed, as a number that does not start with a
// digit always was.
ConferenceInput kindOf(const std::string& input) {
  // The whole-word tests come first, so "L" opens the list before the test below can take it as
  // typed text. "MAIN" matches none of them and is not a number.
  if (isMain(input)) return ConferenceInput::kMainMenu;
  if (isList(input)) return ConferenceInput::kList;
  if (input == "=") return ConferenceInput::kRetain;
  if (input.empty() || startsWithDigit(input) || input[0] == 'L' || input[0] == 'l')
    return ConferenceInput::kTyped;
  return ConferenceInput::kNotANumber;
}

// The conf.lst pair whose number has the choice's value.
const ConferenceEntry* lookUp(const std::vector<ConferenceEntry>& list, const std::string& choice) {
  return findConference(list, pc::numericValue(choice));
}

}  // namespace

Next conferenceChoice(Reader& reader) {
  ReaderState& s = reader.state;
  pc::Machine& machine = reader.machine;
  // Only a choice starting with a digit survives from an earlier call. Any other text is dropped
  // here, so "=" cannot bring it back.
  if (!startsWithDigit(s.selection.conferenceChoice)) s.selection.conferenceChoice.clear();
  ConferenceInput kind;
  for (;;) {
    s.pass.conferenceNotFound = false;
    drawPrompt(machine.screen());
    drawStatusBox(reader);
    sayFiltersInForce(reader);
    std::string input = readAt(machine, kInputRow, kInputColumn);
    kind = kindOf(input);
    if (kind == ConferenceInput::kMainMenu) {
      s.pendingCommand = Pending::kMainMenu;
      return Next::kDispatcher;
    }
    if (kind == ConferenceInput::kNotANumber) {
      // The retained choice goes too: "=" typed after a refused input finds it empty and so means
      // all conferences.
      s.selection.conferenceChoice.clear();
      notByNumber(machine);
      continue;
    }
    // "=" skips this and leaves the earlier choice as it was, while Enter alone overwrites it with
    // an empty one.
    if (kind == ConferenceInput::kTyped) s.selection.conferenceChoice = input;
    break;
  }
  if (kind == ConferenceInput::kList) {
    std::optional<std::string> listed = conferenceList(reader);
    if (!listed) {
      s.pendingCommand = Pending::kMainMenu;
      s.selection.conferenceChoice.clear();
      return Next::kDispatcher;
    }
    // The list answers Enter itself by turning the page, so the text it returns is not empty and
    // the look-up below runs.
    s.selection.conferenceChoice = *listed;
  }
  // Cleared before the look-up, so neither an empty choice nor a number not found leaves the
  // previous conference's number and name behind.
  s.selection.chosenConference.reset();
  s.selection.chosenConferenceName.clear();
  if (!s.selection.conferenceChoice.empty()) {
    std::vector<ConferenceEntry> list = readConferenceList(workPath(kConferenceList));
    const ConferenceEntry* found = lookUp(list, s.selection.conferenceChoice);
    if (!found) {
      // The typed choice stays in the state; only the conference found is left unset.
      s.pass.conferenceNotFound = s.pass.passFoundNothing = true;
      s.pendingCommand = Pending::kMainMenu;
      return Next::kDispatcher;
    }
    s.selection.chosenConference = found->number;
    s.selection.chosenConferenceName = found->name;
  }
  return Next::kReadingPass;
}

}  // namespace reader
