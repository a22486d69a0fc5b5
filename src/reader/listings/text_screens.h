// The text screens: the message viewer that shows a message body with its colours, and
// the screens that page through a text file of the packet. None of them speaks.
#pragma once

#include <cstdint>
#include <string>

#include "pc/machine.h"
#include "pc/terminal/console_device.h"

namespace reader {

enum class TextFileScreen { kWelcome, kNews, kNewFiles, kBulletin };

// Shows the file (a path in the work directory) page by page until the user leaves with
// the screen's leave key, or with "Q" at a page pause. A file that cannot be opened is
// reported on one line and the screen returns.
void showTextFile(pc::Machine& machine, TextFileScreen screen, const std::string& path);
// The same on a console device the caller holds open (the bulletin list does).
void showTextFile(pc::Machine& machine, TextFileScreen screen, const std::string& path,
                  pc::ConsoleDevice& console);

// Shows the body of the message whose first line is at `messageStart` in the message
// work file, colours and escape sequences in effect, until "Q".
void showMessageColours(pc::Machine& machine, const std::string& messagesPath,
                        std::uint64_t messageStart);

}  // namespace reader
