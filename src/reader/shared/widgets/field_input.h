// Typing into a field of the field screen: the old value is replaced, not edited. Enter
// ends the input with the text typed; an arrow key ends it padded with blanks to the
// field's width; the input also ends by itself once the field is full.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

// A key that starts or goes on with a field's text: a character, not a special key.
bool isTypedCharacter(const std::string& key);

struct TypedField {
  std::string text;
  bool endedByEnter = false;
};

// Blanks the field and reads its new text, `firstKey` (when it is a typed character)
// being its first character. The text shows in colour 11 on 0.
TypedField typeIntoField(pc::Machine& machine, int row, int col, int width,
                         const std::string& firstKey);

}  // namespace reader
