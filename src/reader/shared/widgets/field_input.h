// Typing into a field of the field screen: the old value is replaced, not edited. Enter
// ends the input with the text typed; an arrow key ends it padded with blanks to the
// field's width. A full field either ends the input by itself or keeps it open, each
// further character refused with a beep, so what was typed is never lost.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

// A key that starts or goes on with a field's text: a character, not a special key.
bool isTypedCharacter(const std::string& key);

struct TypedField {
  std::string text;
  bool endedByEnter = false;
  bool endedFull = false;
};

enum class WhenFull { kEnds, kRefusesMore };

// Blanks the field and reads its new text, `firstKey` (when it is a typed character)
// being its first character. The text shows in colour 11 on 0.
TypedField typeIntoField(pc::Machine& machine, int row, int col, int width,
                         const std::string& firstKey, WhenFull whenFull = WhenFull::kEnds);

}  // namespace reader
