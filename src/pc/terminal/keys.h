// Keys as the PC keyboard buffer gives them: one character, or a zero character
// followed by the scan code of a special key.
#pragma once

#include <string>

namespace pc {

namespace scan {
inline constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF9 = 67, kF10 = 68;
inline constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kPgUp = 73, kPgDn = 81;
inline constexpr int kHome = 71, kEnd = 79, kDelete = 83;
}  // namespace scan

inline std::string specialKey(int scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}
inline bool isSpecial(const std::string& key, int scanCode) {
  return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == scanCode;
}

inline constexpr char kEnter = 13, kBackspace = 8, kEscape = 27, kTab = 9;

// Esc leaves a screen wherever its own leave letter does; `key` as pc::upperKey gives it.
inline bool leaves(char key, char leaveLetter) {
  return key == leaveLetter || key == kEscape;
}

// Where keys come from: the terminal, or a test's script.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key, waiting at most `seconds` for one; "" when none came.
  virtual std::string readKey(double seconds) = 0;
  // The character the key just read stands for, as UTF-8, when CP437 lacks it (the key
  // is then its look-alike or "?"); empty for every other key. A search keeps the text
  // as typed through it.
  virtual std::string typedOfLastKey() const { return {}; }
};

}  // namespace pc
