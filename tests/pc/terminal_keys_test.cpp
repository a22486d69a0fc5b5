#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include "pc/terminal/keys.h"
#include "pc/terminal/terminal_keys.h"

namespace {

using pc::specialKey;

struct KeyCase {
  const char* name;
  bool isFunctionKey;
  int code;
  std::string expected;
};

TEST(TerminalKeys, DecodesTerminalKeysAsThePcKeyboardGivesThem) {
  const KeyCase cases[] = {
      {"F1", true, KEY_F(1), specialKey(59)},
      {"F2", true, KEY_F(2), specialKey(60)},
      {"F3", true, KEY_F(3), specialKey(61)},
      {"F4", true, KEY_F(4), specialKey(62)},
      {"F9", true, KEY_F(9), specialKey(67)},
      {"F10", true, KEY_F(10), specialKey(68)},
      {"Up", true, KEY_UP, specialKey(72)},
      {"Down", true, KEY_DOWN, specialKey(80)},
      {"Left", true, KEY_LEFT, specialKey(75)},
      {"Right", true, KEY_RIGHT, specialKey(77)},
      {"PgUp", true, KEY_PPAGE, specialKey(73)},
      {"PgDn", true, KEY_NPAGE, specialKey(81)},
      {"Home", true, KEY_HOME, specialKey(71)},
      {"End", true, KEY_END, specialKey(79)},
      {"keypad Home", true, KEY_A1, specialKey(71)},
      {"keypad PgDn", true, KEY_C3, specialKey(81)},
      {"Delete", true, KEY_DC, specialKey(83)},
      {"keypad Enter", true, KEY_ENTER, "\r"},
      {"Enter as CR", false, 13, "\r"},
      {"Enter as LF", false, 10, "\r"},
      {"curses Backspace", true, KEY_BACKSPACE, "\b"},
      {"DEL as Backspace", false, 127, "\b"},
      {"Ctrl+H", false, 8, "\b"},
      {"Escape", false, 27, "\x1b"},
      {"Tab", false, 9, "\t"},
      {"letter", false, 'q', "q"},
      {"digit", false, '7', "7"},
      {"blank", false, ' ', " "},
      {"Ctrl+C", false, 3, "\x03"},
      {"e acute to CP437", false, 0x00E9, "\x82"},
      {"capital A umlaut to CP437", false, 0x00C4, "\x8E"},
      {"sharp s to CP437", false, 0x00DF, "\xE1"},
      {"no CP437 code: its look-alike", false, 0x0151, "o"},
      {"no look-alike either", false, 0x4E16, "?"},
      {"NUL is never a key of its own", false, 0, ""},
      {"mouse: no PC key", true, KEY_MOUSE, ""},
      {"shifted arrow: no PC key", true, KEY_SR, ""},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(pc::pcKeyFromTerminal(c.isFunctionKey, c.code), c.expected) << c.name;
}

TEST(TerminalKeys, TypedCharactersMapToCp437WhereTheCodePageHasThem) {
  EXPECT_EQ(pc::cp437FromTyped(U'A'), 'A');
  EXPECT_EQ(pc::cp437FromTyped(U'ü'), 129);
  EXPECT_EQ(pc::cp437FromTyped(U'£'), 156);
  EXPECT_EQ(pc::cp437FromTyped(U'€'), '?');  // "EUR" is no single key
  EXPECT_EQ(pc::cp437FromTyped(U'ã'), 'a');
  EXPECT_EQ(pc::cp437FromTyped(U'”'), '"');
  EXPECT_EQ(pc::cp437FromTyped(U'π'), '?');  // never the line separator
  EXPECT_EQ(pc::cp437FromTyped(U'世'), '?');
  EXPECT_EQ(pc::cp437FromTyped(0x200B), -1);
}

}  // namespace
