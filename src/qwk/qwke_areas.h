// The QWKE conference lists: TOREADER.EXT, which the board sends ("AREA 4001 aOwFRLH":
// the conference number and its flags), and TODOOR.EXT, which the reply packet carries
// back ("AREA 4001 a" to subscribe, "AREA 4001 D" to unsubscribe). Lines end in CR LF.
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

// TODOOR.EXT for these changes, as the board's import reads it.
std::string toDoorText(const std::vector<AreaChange>& changes);
// The changes a TODOOR.EXT holds, the last line for a conference counting.
std::vector<AreaChange> readToDoor(std::string_view text);

}  // namespace qwk
