// The set-up dialogue: asks for the eleven items of zoravel.cfg, offering the current
// file's values (or first defaults), and writes the file in the current directory.
#pragma once

#include <iosfwd>
#include <optional>

#include "instaro/dialogue.h"
#include "instaro/settings.h"

namespace instaro {

// Asks each question until its answer can be used; nothing when the input ended first.
std::optional<Settings> askSettings(Dialogue& dialogue, const Settings& defaults,
                                    const Surroundings& surroundings);

// The whole program: 0 when zoravel.cfg was written, 1 when the input ended before the
// last answer (the file is then left as it was). File errors are thrown (pc::FileError).
int runSetup(std::istream& in, std::ostream& out, const Surroundings& surroundings);

}  // namespace instaro
