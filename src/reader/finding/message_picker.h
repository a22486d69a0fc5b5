// A list of messages to pick one from, drawn the way the message index is: under the title
// banner, a column header on row 12, ten entries from row 13, the key legend on row 23 and
// the highlighted entry's detail on row 24. Entries come from a source one at a time, so a
// list that is still being searched for shows its first page at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reader/shared/state/reader.h"

namespace reader {

struct PickEntry {
  long long block = 0;  // the message's header block
  long long kept = 0;   // or, for kept mail from the archive, its id there
  std::string row;      // the list row, up to 80 characters
  std::string detail;   // row 24 while it is highlighted
  std::string spoken;   // said when the highlight reaches it
};

struct PickList {
  std::string title;         // row 11, over the banner's last row
  std::string columnHeader;  // row 12
  std::string spokenTitle;   // said when the list opens
  // Said instead when given: the title with how many entries the list holds, from the
  // entries drawn so far and whether they are all.
  std::function<std::string(std::size_t count, bool complete)> spokenCount;
  // The next entry, or nothing once the list is complete.
  std::function<std::optional<PickEntry>()> next;
};

struct Picked {
  std::vector<PickEntry> entries;  // every entry drawn so far
  std::optional<std::size_t> chosen;
};

// Runs the list until Enter picks an entry or Q / Esc leaves. An empty list returns at
// once with nothing chosen. `keyRefusalTold`: a key of no use was answered in words once.
Picked pickMessage(const Reader& reader, bool& keyRefusalTold, PickList list);

// Says the lines through the speaking tool, unless the reader is silent.
void sayLines(const Reader& reader, const std::vector<std::string>& lines);

}  // namespace reader
