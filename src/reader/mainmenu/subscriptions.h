// Subscribing to conferences offline (main menu "U"): the conferences the board offers,
// with what TOREADER.EXT says of each (subscribed, forced, read-only, …), and Space to
// subscribe or unsubscribe one. The changes wait in the reply packet until it is sent: as
// TODOOR.EXT for a board that speaks QWKE, else as the control messages its DOOR.ID names
// ("ADD" or "DROP" to its control name, in the conference). They are shown, and may be
// changed again, each time the packet is opened until then.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qwk/qwke_areas.h"

namespace reader {

struct Reader;

void subscriptionsScreen(Reader& reader);

// One conference of the screen.
struct SubscriptionRow {
  long long conference = 0;
  std::string name;
  std::optional<bool> subscribed;  // nothing: the packet does not say
  bool forced = false;
  std::string flags;           // in words
  std::optional<bool> change;  // what goes to the board: subscribe or unsubscribe
};

// What Space does to a row: the change it then has, or nothing when it is refused (a
// forced conference kept). Where the packet says whether the user is subscribed, Space
// asks for the other; where it does not, it goes from no change to subscribe, to
// unsubscribe, and back.
struct Toggled {
  bool refused = false;
  std::optional<bool> change;
};
Toggled toggledSubscription(const SubscriptionRow& row);

}  // namespace reader
