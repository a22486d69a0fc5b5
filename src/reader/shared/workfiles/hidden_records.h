// The head.lst records of messages the user's filters hide: kept aside in the work
// directory while the packet is open, so the index and the counts leave them out, and put
// back in block order when the bookmark is saved, so a filter taken away later shows them
// again.
#pragma once

#include <string>
#include <unordered_set>

namespace reader {

inline constexpr const char* kHiddenHeadList = "hidden.lst";

// Moves the records of `hidden` header blocks from dir's head.lst to its hidden list.
void setHiddenRecordsAside(const std::string& dir, const std::unordered_set<long long>& hidden);
// Merges the hidden list back into head.lst by header block and removes it.
void putHiddenRecordsBack(const std::string& dir);

}  // namespace reader
