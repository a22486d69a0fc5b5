// The spinning bar: one character stepping through "\", "|", "-", "/" at a fixed place
// while a long loop runs, one step per item handled, behind a label.
#pragma once

#include <string_view>

#include "pc/terminal/screen.h"

namespace reader {

inline constexpr int kSpinnerRow = 13;
inline constexpr int kSpinnerColumn = 65;

class SpinningBar {
 public:
  // Shows `label` in colour 0 at row, col on the current background; the bar follows it
  // in colour 5. Neither the cursor nor the current colour is touched.
  SpinningBar(pc::Screen& screen, std::string_view label, int row = kSpinnerRow,
              int col = kSpinnerColumn);
  void step();
  // As `steps` calls of step() leave the bar, drawn once.
  void advance(long long steps);

 private:
  pc::Screen& screen_;
  int row_;
  int col_;
  int phase_ = 0;
};

}  // namespace reader
