// The items of zoravel.cfg as the set-up program asks for them, the defaults it offers,
// and the file it writes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace instaro {

// Whether the program an editor command starts (its first word) can be started here.
using IsInstalled = std::function<bool(const std::string& program)>;

// What the defaults depend on outside the program.
struct Surroundings {
  std::string visualVariable = {};  // $VISUAL, "" when unset
  std::string editorVariable = {};  // $EDITOR, "" when unset
  IsInstalled installed = {};       // unset: none is
  std::string loginName = {};       // for the alias offered to a first set-up
  std::string home = {};            // what "~" stands for in a folder name
  // Writing in the user's configuration folder, which zoravel uses from any folder
  // without a zoravel.cfg of its own.
  bool userFolder = false;
};

struct Settings {
  std::string editorCommand;
  std::string replyAppendFile = "NONE";
  std::string alias;  // code page 437, as the reader compares it with the packet's names
  std::string packetDirectory = "./packets/";
  char autoCycle = 'A';  // 'N' on, 'F' off, 'A' ask at every start
  char headers = 'A';    // 'S' spoken, 'L' silent, 'A' ask at every start
  int tone = 0;          // 0 bass, 1 treble
  int volume = 5;        // 0 to 9 each
  int pitch = 5;
  int speed = 5;
  // Item 12, set in the reader's voice settings only: kept as an existing file has it,
  // and written only when on.
  bool languageVoices = false;
  // Item 13: 0 the own engine, 1 speech-dispatcher with the voice the user gave it, 2
  // speech-dispatcher with the voice values above.
  int speechOutput = 0;
  bool screenReaderMode = false;  // item 14: the user's screen reader reads plain screens
  char speech = 'S';              // item 15: 'S' spoken, 'L' silent
  // Item 16: the IDs of the boards that take UTF-8 answers, blanks between; "0" none.
  std::string utf8Boards = "0";
  // Item 17: every packet opened keeps its mail in the archive of kept mail (on, "1", by
  // default) or none does ("0").
  bool keepMail = true;
};

// Item 16 as written from what was typed: the IDs in capitals, one blank between, "0"
// for none.
std::string utf8BoardsItem(std::string_view typed);

// A first set-up: the first installed editor of $VISUAL, $EDITOR, sensible-editor, nano
// and vi (vi when none is).
Settings defaultSettings(const Surroundings& surroundings);

// The values of an existing zoravel.cfg in place of the defaults, item by item where the
// item is there and means something to the question.
Settings withExistingValues(std::string_view fileText, Settings defaults);

// The file: one item per line. An item of 2 to 6 that holds a comma is written in
// quotation marks, since the reader would otherwise end it at the comma. Items after
// the voice values are written up to the last one that is not at its default.
std::string configText(const Settings& settings);

}  // namespace instaro
