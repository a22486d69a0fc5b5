#include "reader/mainmenu/rename_prompt.h"

#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "reader/shared/widgets/centre.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr int kBoxColumn = 32;
constexpr int kFieldRow = 19;
constexpr int kFieldColumn = 34;
constexpr int kFieldLength = 12;
constexpr int kFieldEnd = kFieldColumn + kFieldLength;  // the column of the right edge
constexpr int kMessageRow = 23;
constexpr double kMessageSeconds = 2;

void drawBox(pc::Screen& screen) {
  screen.setColor(14, 4);
  screen.locate(18, kBoxColumn);
  screen.print(" ┌────────────┐ "_cp);
  screen.locate(19, kBoxColumn);
  screen.print(" │            │ "_cp);
  screen.locate(20, kBoxColumn);
  screen.print(" └────────────┘ "_cp);
  screen.locate(21, kBoxColumn);
  screen.print(" FULL NEW NAME  ");
}

bool isNameCharacter(const std::string& key) {
  return key.size() == 1 && kNameCharacters.find(key[0]) != std::string_view::npos;
}

void eraseLast(pc::Screen& screen, std::string& name) {
  if (screen.col() == kFieldColumn || name.empty()) return;
  int col = screen.col() - 1;
  screen.locate(kFieldRow, col);
  screen.print(" ");
  screen.locate(kFieldRow, col);
  name.pop_back();
}

std::string typeNewName(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  std::string name;
  while (screen.col() < kFieldEnd) {
    std::string key = pc::upperKeyText(machine.waitKey());
    if (key == std::string(1, pc::kEnter)) break;
    if (key == std::string(1, pc::kBackspace) || key == "\x7f") {
      eraseLast(screen, name);
    } else if (isNameCharacter(key)) {
      screen.print(key);
      name += key;
    } else {
      machine.tone(kRenameToneHz, 1);
    }
  }
  return name;
}

void reportRefusal(pc::Machine& machine, const std::string& oldName, const std::string& newName,
                   bool targetExists) {
  pc::Screen& screen = machine.screen();
  screen.setColor(4, 7);
  std::string text = targetExists ? "NOT RENAMED: " + newName + " ALREADY EXISTS"
                                  : "COULD NOT RENAME " + oldName + " TO " + newName;
  screen.locate(kMessageRow, 1);
  screen.print(std::string(80, ' '));
  printCentred(screen, kMessageRow, text);
  machine.say(text);
  machine.pause(kMessageSeconds);
}

}  // namespace

void renamePrompt(pc::Machine& machine, const std::string& packetDir, const std::string& fileName) {
  pc::Screen& screen = machine.screen();
  drawBox(screen);
  screen.setColor(7, 0);
  screen.locate(kFieldRow, kFieldColumn);
  screen.print(fileName.substr(0, kFieldLength));
  screen.setColor(15, 0);
  screen.locate(kFieldRow, kFieldColumn);
  machine.say("full new name for " + fileName);
  std::string newName = typeNewName(machine);
  if (!newName.empty()) {
    std::string to = packetDir + newName;
    bool targetExists = pc::files::exists(to);
    if (!pc::files::renameNoReplace(packetDir + fileName, to))
      reportRefusal(machine, fileName, newName, targetExists);
    else
      machine.say(fileName + " renamed to " + newName);
    machine.keyWaiting();  // said now: the packet list starts again after us
  }
  screen.setColor(0, 7);
  machine.flushKeys();
}

}  // namespace reader
