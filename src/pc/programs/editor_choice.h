// Which text editor to offer when the user has named none in the settings: the one the
// user's environment names, else the system's choice, else the common ones.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pc/text/ascii_text.h"

namespace pc {

// $VISUAL, $EDITOR, sensible-editor, nano and vi, in that order, blank ones left out.
inline std::vector<std::string> editorCandidates(const std::string& visual,
                                                 const std::string& editor) {
  std::vector<std::string> out;
  for (const std::string& c :
       {visual, editor, std::string("sensible-editor"), std::string("nano"), std::string("vi")}) {
    std::string command = trimBlanks(c);
    if (!command.empty()) out.push_back(command);
  }
  return out;
}

// The program a command line starts: its first word, without quotation marks around it.
inline std::string commandProgram(const std::string& command) {
  std::string trimmed = trimBlanks(command);
  std::string word = trimmed.substr(0, trimmed.find(' '));
  if (word.size() >= 2 && (word.front() == '"' || word.front() == '\'') &&
      word.back() == word.front())
    word = word.substr(1, word.size() - 2);
  return word;
}

// The first candidate whose program `installed` knows; vi when none is.
inline std::string preferredEditor(const std::string& visual, const std::string& editor,
                                   const std::function<bool(const std::string&)>& installed) {
  for (const std::string& command : editorCandidates(visual, editor))
    if (installed && installed(commandProgram(command))) return command;
  return "vi";
}

}  // namespace pc
