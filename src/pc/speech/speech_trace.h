// Timestamps on a page's way to its first sound, for the benchmark: each mark appends
// one line "NANOSECONDS NAME" (the monotonic clock, which every process shares) to the
// file ZORAVEL_SPEECH_TRACE names, kept open from the first mark to the process's end
// (empty it rather than remove it between runs). Nothing is done when it is not set.
#pragma once

namespace pc {

void speechTraceMark(const char* name);

}  // namespace pc
