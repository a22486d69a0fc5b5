#include "reader/shared/widgets/settings_notice.h"

#include "reader/shared/widgets/centre.h"

namespace reader {

namespace {
constexpr double kNoticeSeconds = 3;
constexpr int kNoticeColour = 4;
}  // namespace

void showSettingsNotUsed(pc::Machine& machine, int row, const std::string& file,
                         const std::string& reason) {
  pc::Screen& screen = machine.screen();
  std::string text = file + " not used: " + reason;
  if (text.size() > static_cast<std::size_t>(pc::Screen::kCols)) text.resize(pc::Screen::kCols);
  screen.locate(row, 1);
  screen.print(std::string(pc::Screen::kCols, ' '));
  screen.setForeground(kNoticeColour);
  printCentred(screen, row, text);
  machine.say(text + ".");
  machine.pause(kNoticeSeconds);
}

}  // namespace reader
