// The finding module as other modules reach it: the message the current one answers, the
// answers to it, the messages that hold a phrase, and the reading pass of those picked.
#pragma once

#include "reader/finding/finding.h"         // IWYU pragma: export
#include "reader/finding/message_picker.h"  // IWYU pragma: export
#include "reader/finding/reply_chains.h"    // IWYU pragma: export
