#include "reader/zoravel/packet/welcome.h"

#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"
#include "reader/shared/state/config.h"
#include "reader/shared/widgets/centre.h"

namespace reader {

void showWelcome(pc::Machine& machine, const std::string& firstName, bool silent,
                 const WelcomeSpeech& speech) {
  if (speech.writeTalkFile) speech.writeTalkFile(firstName);
  pc::Screen& screen = machine.screen();
  screen.clear();
  screen.setForeground(1);
  printCentred(screen, 16, "WELCOME, To ORLANDA SOFTWARE'S ZORAVEL, " + pc::upperCp437(firstName));
  printCentred(screen, 17, "You are about to enter the Next GeneratioN");
  printCentred(screen, 18, "in Electronic Mail Processing!");
  screen.setForeground(15);
  printCentred(screen, 20, "Now, Sit back, Relax, and EXPERIENCE THE FUTURE!");
  if (!silent && speech.speak) {
    // Looking first also lets the notices queued before it be said before it.
    bool typedAhead = machine.keyWaiting();
    speech.speak();
    // The key that cut the welcome short only skips it: the main menu is still said. A
    // key typed before it is the user's next command.
    if (!typedAhead && machine.keyWaiting()) machine.inkey();
  } else
    machine.pause(kSilentWelcomeSeconds);
}

}  // namespace reader
