/*
 * Splits head.lst into shown and hidden fixed-length records by header block number, and later
 * merges the two lists again. The hidden list's presence tells the merge that there is something
 * to do. A merge must come before the next split, which overwrites the hidden list.
 */
#include "reader/shared/workfiles/hidden_records.h"

#include <string_view>

#include "pc/files/files.h"
#include "pc/text/numbers.h"
#include "reader/shared/workfiles/index_files.h"

namespace reader {

namespace {

long long blockOf(std::string_view record) {
  // Taken as a number because text order would put " 10" before " 9".
  return pc::numericValue(std::string(record.substr(head::kBlock, head::kBlockWidth)));
}

}  // namespace

void setHiddenRecordsAside(const std::string& dir, const std::unordered_set<long long>& hidden) {
  std::string headPath = dir + "/" + kHeadList;
  std::string all = pc::files::readAll(headPath);
  std::string shown, aside;
  std::size_t at = 0;
  for (; at + head::kRecordLength <= all.size(); at += head::kRecordLength) {
    std::string_view record = std::string_view(all).substr(at, head::kRecordLength);
    (hidden.count(blockOf(record)) ? aside : shown).append(record);
  }
  shown.append(all, at);  // a cut last record stays as the packet brought it
  // Written before head.lst shrinks, so a failure between the two writes loses no record.
  pc::files::writeAll(dir + "/" + kHiddenHeadList, aside);
  pc::files::writeAll(headPath, shown);
}

void putHiddenRecordsBack(const std::string& dir) {
  std::string asidePath = dir + "/" + kHiddenHeadList;
  if (!pc::files::exists(asidePath)) return;
  std::string headPath = dir + "/" + kHeadList;
  std::string shown = pc::files::readAll(headPath);
  std::string aside = pc::files::readAll(asidePath);
  std::string merged;
  merged.reserve(shown.size() + aside.size());
  std::size_t s = 0, a = 0;
  constexpr std::size_t n = head::kRecordLength;
  // Both lists must be in ascending block order: shown 1, 9 and hidden 5 give 1, 5, 9. On equal
  // blocks the shown record goes first.
  while (s + n <= shown.size() || a + n <= aside.size()) {
    bool takeAside = a + n <= aside.size() &&
                     (s + n > shown.size() || blockOf(std::string_view(aside).substr(a, n)) <
                                                  blockOf(std::string_view(shown).substr(s, n)));
    if (takeAside) {
      merged.append(aside, a, n);
      a += n;
    } else {
      merged.append(shown, s, n);
      s += n;
    }
  }
  merged.append(shown, s);
  // The hidden list is removed only once head.lst holds its records again.
  pc::files::replaceAtomically(headPath, merged);
  pc::files::removeFile(asidePath);
}

}  // namespace reader
