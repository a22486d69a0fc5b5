/*
 * Asks how the message index is to be filtered and turns the key pressed into shared reader state
 * plus the next step to run. The choice is kept in the index state, while a pending command tells
 * the dispatcher which screen follows. The choice of the user's own mail skips the dispatcher: it
 * fills in the selection through the name and alias screen and goes straight to the reading pass.
 */
#include "reader/zoravel/reading/index_choice.h"

#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/notice.h"

namespace reader {

namespace {

// Foreground colour of the key letters, against 0 for the text around them.
constexpr int kKey = 4;

// The prompt is cut into pieces so that each key letter can have its own colour; joined, they read
// "(T)o Name, (F)rom Name, (C)onference, (Y)our or (M)ain". The spoken version in the prompt below
// is a separate string to keep in step.
void drawIndexBy(pc::Screen& screen) {
  screen.setColor(0, 7);
  screen.clear();
  printCentred(screen, 16, {{"Index by:", 0}});
  printCentred(screen, 17,
               {{"(", 0},
                {"T", kKey},
                {")o Name, (", 0},
                {"F", kKey},
                {")rom Name, (", 0},
                {"C", kKey},
                {")onference, (", 0},
                {"Y", kKey},
                {")our or (", 0},
                {"M", kKey},
                {")ain", 0}});
}

// Expects a capital, so the caller folds the key first. Whatever is not listed gives kNone, which
// the prompt answers with a refusal.
IndexBy indexByKey(char key) {
  switch (key) {
    case 'T':
      return IndexBy::kToName;
    case 'F':
      return IndexBy::kFromName;
    case 'C':
      return IndexBy::kConference;
    case 'Y':
      return IndexBy::kYourMail;
    case 'M':
      return IndexBy::kMainMenu;
    default:
      return IndexBy::kNone;
  }
}

}  // namespace

Next indexByPrompt(Reader& reader) {
  ReaderState& s = reader.state;
  pc::Machine& machine = reader.machine;
  // Index mode stays on for every choice except M, which switches it off again before leaving.
  s.index.indexMode = true;
  drawIndexBy(machine.screen());
  machine.say("Index by: (T)o Name, (F)rom Name, (C)onference, (Y)our or (M)ain");
  s.index.indexBy = IndexBy::kNone;
  for (;;) {
    s.index.indexBy = indexByKey(pc::upperKey(machine.waitKey()));
    switch (s.index.indexBy) {
      case IndexBy::kNone:
        // The continue belongs to the endless loop, so a refused key leads to another wait without
        // redrawing the prompt.
        refuseKey(machine, s.keyRefusalTold);
        continue;
      case IndexBy::kToName:
      case IndexBy::kFromName:
        // Both name choices share this command; the stored indexBy is what still tells TO from
        // FROM.
        s.pendingCommand = Pending::kNameSearch;
        return Next::kDispatcher;
      case IndexBy::kConference:
        s.pendingCommand = Pending::kConferenceChoice;
        return Next::kDispatcher;
      case IndexBy::kYourMail:
        currentNameScreen(reader);
        return Next::kReadingPass;
      case IndexBy::kMainMenu:
        s.pendingCommand = Pending::kMainMenu;
        s.index.indexMode = false;
        return Next::kDispatcher;
    }
  }
}

void currentNameScreen(Reader& reader) {
  ReaderState& s = reader.state;
  pc::Machine& machine = reader.machine;
  pc::Screen& screen = machine.screen();
  screen.clear();
  std::string userName = pc::trimBlanks(reader.packet.userName);
  screen.locate(15, 25);
  printPieces(screen, {{"Current Name: ", 0}, {userName, 1}});
  s.selection.toName = userName;
  printCentred(
      screen, 17,
      {{"If You Use An Alias, Please Enter It Here (<", 0}, {"ENTER", kKey}, {">=NONE)", 0}});
  screen.locate(19, 27);
  std::string alias = pc::trimBlanks(reader.config.alias);
  printPieces(screen, {{"Alias Name: ", 0}, {alias, 5}});
  // The answer is typed after the alias in force, which stays readable beside it.
  if (!alias.empty()) screen.print(" ");
  screen.setForeground(0);
  // The line input says "Alias Name:" and the alias in force, the text before it.
  machine.say("Current Name: " + userName + ". If you use an alias, please enter it here" +
              (alias.empty() ? ". No alias in force" : ", Enter keeps it"));
  std::string typed = machine.lineInputWithinRow();
  s.selection.toFilter = true;
  // An empty answer keeps the alias in force, trimmed and in capitals, so " Bo " becomes "BO";
  // with no alias it stays empty. A typed answer is stored as the line input returned it.
  reader.config.alias = typed.empty() ? pc::upperCp437(pc::trimBlanks(reader.config.alias)) : typed;
  s.selection.ownMail = true;
  s.selection.fromFilter = false;
  s.selection.conferenceChoice.clear();
}

}  // namespace reader
