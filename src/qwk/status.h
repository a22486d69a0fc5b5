// The status character of a message header and the status line shown for it.
#pragma once

#include <string>

namespace qwk {

std::string statusLine(char status);

}  // namespace qwk
