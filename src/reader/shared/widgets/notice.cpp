#include "reader/shared/widgets/notice.h"

namespace reader {

void sayNotice(pc::Machine& machine, const std::string& text, double seconds) {
  machine.say(text);
  machine.pause(seconds);
}

void refuseKey(pc::Machine& machine, bool& told) {
  machine.refusalBeep();
  if (told) return;
  told = true;
  machine.say("Not a key here, H for help");
}

}  // namespace reader
