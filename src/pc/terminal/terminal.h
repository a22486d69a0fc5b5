// The user's terminal: shows the Screen with the PC's glyphs and colours and reads the
// keyboard. While it lives the terminal is in raw mode; destroying it (also while an
// exception unwinds) gives the terminal back as it was.
#pragma once

#include <memory>
#include <string>

#include "pc/terminal/display.h"
#include "pc/terminal/keys.h"

namespace pc {

class Terminal : public Display, public KeySource {
 public:
  // Throws std::runtime_error when there is no terminal to take over.
  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void present(const Screen& screen) override;
  // Draws at most about 30 times a second, so work that changes the screen often
  // (a spinner per message) costs almost nothing.
  void presentWhileWorking(const Screen& screen) override;
  void suspend() override;
  void suspendKeepingText(const Screen& screen) override;
  void resume() override;
  void bell() override;
  void drawPlain(bool on) override;

  std::string readKey(double seconds) override;
  std::string typedOfLastKey() const override;

  static constexpr int kMinimumRows = Screen::kRows;
  static constexpr int kMinimumCols = Screen::kCols;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pc
