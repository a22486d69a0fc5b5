// Taglines: the line under the program tag line of every message written. One of five
// fixed ones is drawn each time the message editor or the reply index opens; the user may
// type another or take over the one of the message being answered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/clock.h"

namespace reader {

inline constexpr int kTaglineWidth = 59;

// The tagline for a draw of 0 to 5 (0 and 1 both give the first).
std::string fixedTagline(int draw);
// A draw from a generator seeded with `seed`: whole tenths, drawn again above 5.
int drawTagline(std::uint32_t seed);
// A tagline drawn with a seed from the time of day.
std::string pickTagline(pc::Clock& clock);

// The tagline a message ends with: the one of this reader's program tag line, else the
// last "... " tagline line, as other readers write theirs.
std::optional<std::string> taglineOfMessage(const std::vector<std::string>& lines);

}  // namespace reader
