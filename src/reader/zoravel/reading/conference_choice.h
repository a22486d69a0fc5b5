// Which conference a reading pass reads: the prompt, the paged list of the conferences
// that have messages, and the look-up of the choice in conf.lst.
#pragma once

#include "reader/shared/state/reader.h"
#include "reader/zoravel/run/next_step.h"

namespace reader {

inline constexpr int kConferencesPerPage = 30;
inline constexpr double kNotByNumberSeconds = 2;

// Leads to the reading pass, or to the dispatcher: for the main menu, or to report a
// conference conf.lst does not know.
Next conferenceChoice(Reader& reader);

}  // namespace reader
