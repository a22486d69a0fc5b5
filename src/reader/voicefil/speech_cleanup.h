// The clean-up stage ahead of the pronunciation filter, for speech only: the lines of
// mail a listener needs in a few words or not at all (tear, origin, routing and control
// lines, encoded files, pictures drawn in characters), and addresses said as one unit.
// CP437 text in and out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reader::voicefil {

// What the stage remembers within one message.
struct CleanupState {
  int encodedLines = -1;  // lines of the encoded file being passed over; -1 outside one
  int pictureLines = 0;   // lines of symbols in a row, passed over so far
};

// The texts to pass to the filter for one message line, in order; none when nothing of it
// is said. The line itself is never changed on the screen.
std::vector<std::string> cleanedLines(std::string_view line, CleanupState& state);

}  // namespace reader::voicefil
