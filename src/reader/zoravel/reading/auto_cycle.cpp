#include "reader/zoravel/reading/auto_cycle.h"

#include "pc/text/ascii_text.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/notice.h"

namespace reader {

namespace {

constexpr int kRow = 17;
constexpr double kAnswerSeconds = 2;

// The question takes the colours of the screen it is asked on: dark text on the grey
// work area, light text on the blue reading screen.
bool askOnOrOff(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  bool onGrey = screen.attrAt(12, 1) >= 100;
  int text = onGrey ? 0 : 7;
  int key = onGrey ? 4 : 15;
  screen.clear();
  printCentred(screen, kRow,
               {{"Automatic Message Cycle After 5 Seconds, o(", text},
                {"N", key},
                {") or o(", text},
                {"F", key},
                {")f", text}});
  machine.say("Automatic Message Cycle After 5 Seconds, o(N) or o(F)f");
  for (;;) {
    char c = pc::upperKey(machine.waitKey());
    if (c == 'N' || c == 'F') return c == 'N';
  }
}

}  // namespace

bool automaticCyclePrompt(pc::Machine& machine, CycleSetting& setting) {
  bool on;
  if (setting != CycleSetting::kAsk) {
    on = setting == CycleSetting::kOn;
    setting = CycleSetting::kAsk;
  } else {
    on = askOnOrOff(machine);
  }
  pc::Screen& screen = machine.screen();
  screen.clear();
  screen.setForeground(15);
  std::string notice = on ? "Automatic Mode ON" : "Automatic Mode OFF";
  printCentred(screen, kRow, notice);
  sayNotice(machine, notice, kAnswerSeconds);
  return on;
}

}  // namespace reader
