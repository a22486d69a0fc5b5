#include "reader/shared/widgets/spinning_bar.h"

namespace reader {

namespace {
constexpr char kPhases[] = {'\\', '|', '-', '/'};
constexpr int kLabelColour = 0;
constexpr int kBarColour = 5;
}  // namespace

SpinningBar::SpinningBar(pc::Screen& screen, std::string_view label, int row, int col)
    : screen_(screen), row_(row), col_(col + static_cast<int>(label.size())) {
  std::uint8_t attr = pc::Screen::attribute(kLabelColour, screen.background());
  for (std::size_t i = 0; i < label.size(); ++i)
    screen.put(row, col + static_cast<int>(i), static_cast<std::uint8_t>(label[i]), attr);
}

void SpinningBar::step() {
  screen_.put(row_, col_, static_cast<std::uint8_t>(kPhases[phase_]),
              pc::Screen::attribute(kBarColour, screen_.background()));
  phase_ = (phase_ + 1) % 4;
}

void SpinningBar::advance(long long steps) {
  if (steps <= 0) return;
  phase_ = static_cast<int>((phase_ + (steps - 1) % 4) % 4);
  step();
}

}  // namespace reader
