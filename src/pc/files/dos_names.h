// DOS names: 8.3 short names, the aliases long names are listed under, and wildcards.
// Pure functions on names; nothing here touches the disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc::files {

// True when `name` is a valid 8.3 name: 1-8 DOS characters, optionally a dot and 1-3 more.
bool fitsShortName(std::string_view name);

// The short names of a directory's entries, given its real names in sorted order: a name
// that fits 8.3 is itself in capitals (the first of a case-insensitive duplicate keeps it),
// every other one becomes PREFIX~N.EXT with N the lowest number still free.
std::vector<std::string> shortNamesFor(const std::vector<std::string>& sortedRealNames);

// A short name split into the parts the listing shows: "DEMO.QWK" -> "DEMO", "QWK".
struct NameParts {
  std::string_view base;
  std::string_view ext;
};
NameParts splitName(std::string_view name);

}  // namespace pc::files
