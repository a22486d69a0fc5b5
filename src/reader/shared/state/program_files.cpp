#include "reader/shared/state/program_files.h"

#include <array>

#include "pc/text/ascii_text.h"

namespace reader {

namespace {

// The speaking tool's driver, the reader's and the set-up's configuration, the carbon-copy
// list, the binary counter, the mail run's board list and the engine's voice files.
constexpr std::array<std::string_view, 8> kProgramFiles = {
    "CTTS.DRV",    "zoravel.cfg", "ZORAVEL.CC", "zrvlbin.cnt",
    "mailrun.cfg", "bass",        "treble",     "ZORAVEL$"};

}  // namespace

bool isProgramFileName(std::string_view name) {
  for (std::string_view own : kProgramFiles)
    if (pc::equalsIgnoringCase(own, name)) return true;
  return false;
}

}  // namespace reader
