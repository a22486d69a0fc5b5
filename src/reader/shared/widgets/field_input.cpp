#include "reader/shared/widgets/field_input.h"

#include "pc/terminal/keys.h"
#include "reader/shared/widgets/screen_text.h"

namespace reader {

namespace {

constexpr int kInputColour = 11, kInputBackground = 0;

bool isArrow(const std::string& key) {
  using namespace pc::scan;
  for (int code : {kLeft, kRight, kUp, kDown})
    if (pc::isSpecial(key, code)) return true;
  return false;
}

bool isBackspace(const std::string& key) {
  return key.size() == 1 && (key[0] == pc::kBackspace || key[0] == 127);
}

class FieldTyping {
 public:
  FieldTyping(pc::Machine& machine, int row, int col, int width, WhenFull whenFull)
      : machine_(machine),
        screen_(machine.screen()),
        row_(row),
        col_(col),
        width_(width),
        whenFull_(whenFull) {}

  TypedField run(const std::string& firstKey) {
    putText(screen_, row_, col_, std::string(static_cast<std::size_t>(width_), ' '), kInputColour,
            kInputBackground);
    screen_.locate(row_, col_);
    if (isTypedCharacter(firstKey)) append(firstKey[0]);
    for (;;) {
      if (full() && whenFull_ == WhenFull::kEnds) return {text_, false, true};
      std::string key = machine_.waitKey();
      if (key == std::string(1, pc::kEnter)) return {text_, true, full()};
      if (isArrow(key)) return {padded(), false, full()};
      if (isBackspace(key))
        removeLast();
      else if (isTypedCharacter(key) && full())
        machine_.refusalBeep();
      else if (isTypedCharacter(key))
        append(key[0]);
    }
  }

 private:
  void append(char c) {
    putText(screen_, row_, col_ + static_cast<int>(text_.size()), std::string(1, c), kInputColour,
            kInputBackground);
    text_ += c;
    screen_.locate(row_, col_ + static_cast<int>(std::min<std::size_t>(text_.size(), width_ - 1)));
  }

  void removeLast() {
    if (text_.empty()) return;
    text_.pop_back();
    int col = col_ + static_cast<int>(text_.size());
    putText(screen_, row_, col, " ", kInputColour, kInputBackground);
    screen_.locate(row_, col);
  }

  bool full() const { return static_cast<int>(text_.size()) >= width_; }

  std::string padded() const {
    std::string out = text_;
    out.resize(static_cast<std::size_t>(width_), ' ');
    return out;
  }

  pc::Machine& machine_;
  pc::Screen& screen_;
  int row_, col_, width_;
  WhenFull whenFull_;
  std::string text_;
};

}  // namespace

bool isTypedCharacter(const std::string& key) {
  return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && key[0] != 127;
}

TypedField typeIntoField(pc::Machine& machine, int row, int col, int width,
                         const std::string& firstKey, WhenFull whenFull) {
  return FieldTyping(machine, row, col, width, whenFull).run(firstKey);
}

}  // namespace reader
