// Where a screen of the reading loop leads. The loop in the dispatcher goes there next,
// so screens hand control on by returning, never by calling each other round in circles.
#pragma once

namespace reader {

enum class Next {
  kDispatcher,     // the central dispatcher: the pending command says what follows
  kReadingPass,    // a reading pass with the current selection
  kIndexChoice,    // the "Index by:" prompt
  kMessageScreen,  // the messages the pass collected
};

}  // namespace reader
