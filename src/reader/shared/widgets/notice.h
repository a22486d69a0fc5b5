// A notice that stands for a moment (a mode chosen, a packet being unpacked) and the
// answer to a key a screen has no use for: both heard, not only seen.
#pragma once

#include <string>

#include "pc/machine.h"

namespace reader {

// Says the notice and waits `seconds`; a key ends both and stays for the next screen, as
// any key typed ahead does.
void sayNotice(pc::Machine& machine, const std::string& text, double seconds);

// The refusal beep; the first time in a run (`told` false) also the words that lead to
// the keys. Later refusals are the beep alone: the user knows by then.
void refuseKey(pc::Machine& machine, bool& told);

}  // namespace reader
