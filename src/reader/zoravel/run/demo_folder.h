// The demo: the installed demo packet in a mail folder of its own, so it is tried
// without a set-up and without touching the user's mail.
#pragma once

#include <optional>
#include <string>

#include "pc/text/text_sink.h"

namespace reader {

// Enters the demo mail folder (made on first use) and returns the installed demo's data
// folder. Without an installed demo packet, says so on `err` and returns nothing.
std::optional<std::string> enterDemoFolder(pc::TextSink& err);
// In the demo folder entered: settings that ask for the header and cycle choices (made on
// first use) and a fresh copy of the demo packet; returns the packet's listed name.
std::string placeDemoPacket(const std::string& dataFolder);

}  // namespace reader
