#include "pc/terminal/terminal_keys.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include "pc/terminal/keys.h"
#include "pc/text/cp437.h"
#include "pc/text/user_text.h"

namespace pc {

namespace {
// Scan code of a function key; 0 when the PC has none.
int scanCodeOf(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return scan::kF1 + (code - KEY_F(1));
  if (code == KEY_F(11)) return 133;
  if (code == KEY_F(12)) return 134;
  switch (code) {
    case KEY_UP:
      return scan::kUp;
    case KEY_DOWN:
      return scan::kDown;
    case KEY_LEFT:
      return scan::kLeft;
    case KEY_RIGHT:
      return scan::kRight;
    case KEY_PPAGE:
    case KEY_A3:
      return scan::kPgUp;
    case KEY_NPAGE:
    case KEY_C3:
      return scan::kPgDn;
    case KEY_HOME:
    case KEY_A1:
      return scan::kHome;
    case KEY_END:
    case KEY_C1:
      return scan::kEnd;
    case KEY_DC:
      return scan::kDelete;
    case KEY_IC:
      return 82;  // Insert
    case KEY_BTAB:
      return 15;  // Shift+Tab
    default:
      return 0;
  }
}

std::string functionKey(int code) {
  if (code == KEY_ENTER) return std::string(1, kEnter);
  if (code == KEY_BACKSPACE) return std::string(1, kBackspace);
  int scanCode = scanCodeOf(code);
  return scanCode ? specialKey(scanCode) : std::string();
}

std::string characterKey(int code) {
  if (code == '\n' || code == '\r') return std::string(1, kEnter);
  if (code == 127 || code == kBackspace) return std::string(1, kBackspace);
  if (code >= 1 && code < 127) return std::string(1, static_cast<char>(code));
  int byte = code > 127 ? cp437FromTyped(static_cast<char32_t>(code)) : -1;
  return byte > 0 ? std::string(1, static_cast<char>(byte)) : std::string();
}
}  // namespace

int cp437FromTyped(char32_t ch) {
  std::string text = cp437Of(ch);
  if (text.empty()) return -1;  // a zero-width character: no key
  // A key is one byte: a look-alike of several characters is no look-alike here.
  return text.size() == 1 ? static_cast<unsigned char>(text[0]) : '?';
}

std::string pcKeyFromTerminal(bool isFunctionKey, int code) {
  return isFunctionKey ? functionKey(code) : characterKey(code);
}

}  // namespace pc
