// A display for the headless benchmarks that behaves like the terminal: every change of
// the screen looks at the clock to decide whether to redraw; nothing is drawn.
#pragma once

#include <chrono>

#include "pc/terminal/display.h"

namespace bench {

class ClockLookingDisplay : public pc::Display {
 public:
  void present(const pc::Screen&) override { last_ = std::chrono::steady_clock::now(); }
  void presentWhileWorking(const pc::Screen&) override { last_ = std::chrono::steady_clock::now(); }

 private:
  std::chrono::steady_clock::time_point last_;
};

}  // namespace bench
