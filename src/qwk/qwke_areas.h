// Subscribing to conferences offline. A board that speaks QWKE sends TOREADER.EXT ("AREA
// 4001 aOwFRLH": the conference number and its flags) and reads TODOOR.EXT in the reply
// packet ("AREA 4001 a" to subscribe, "AREA 4001 D" to unsubscribe); lines end in CR LF.
// Another board names in DOOR.ID the name its control messages go to ("CONTROLNAME =
// SBBS") and the commands it takes ("CONTROLTYPE = ADD", "CONTROLTYPE = DROP"): a message
// to that name, in the conference, with the command as its subject.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qwk {

struct OfferedArea {
  long long conference = 0;
  std::string flags;  // as sent

  // 'a' all messages, 'g' group, 'p' personal only: the user takes the conference.
  bool subscribed() const;
  bool forced() const;    // 'F': the board keeps the user in it
  bool readOnly() const;  // 'R': no posting
  // The flags in words, for the screen and the speech: "forced, read-only, local".
  std::string described() const;

  bool operator==(const OfferedArea&) const = default;
};

// The "AREA" lines of TOREADER.EXT, in the order sent; other lines (ALIAS, …) and lines
// without a number are left out, and a conference named twice keeps its first line.
std::vector<OfferedArea> readOfferedAreas(std::string_view text);

struct AreaChange {
  long long conference = 0;
  bool subscribe = false;
  bool operator==(const AreaChange&) const = default;
};

// The reader's own file of changes not yet sent (TODOOR.EXT's lines), beside the reply
// message file `replyFileName`.
std::string replyAreasName(std::string_view replyFileName);

struct DoorId {
  std::string controlName;  // nothing when the file names none
  bool add = false;         // "CONTROLTYPE = ADD"
  bool drop = false;        // "CONTROLTYPE = DROP"
  bool takesSubscriptions() const { return !controlName.empty() && add && drop; }
};
// The control name (letters and digits only, at most 25) and commands of DOOR.ID.
DoorId readDoorId(std::string_view text);

// TODOOR.EXT for these changes, as the board's import reads it.
std::string toDoorText(const std::vector<AreaChange>& changes);
// The changes a TODOOR.EXT holds, the last line for a conference counting.
std::vector<AreaChange> readToDoor(std::string_view text);

}  // namespace qwk
