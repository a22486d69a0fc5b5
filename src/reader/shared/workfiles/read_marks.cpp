#include "reader/shared/workfiles/read_marks.h"

#include <algorithm>
#include <limits>

#include "pc/files/files.h"
#include "pc/files/record_reader.h"
#include "pc/text/numbers.h"
#include "reader/shared/workfiles/index_files.h"

namespace reader {

void ReadMarks::load(const std::string& path, std::int64_t recordCount) {
  records_.clear();
  records_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(recordCount, 0)));
  pc::files::RecordReader in(path, head::kRecordLength);
  for (std::int64_t n = 1; n <= in.count(); ++n) {
    std::string_view number = in.record(n).substr(head::kNumber, head::kNumberWidth);
    records_.push_back(
        {static_cast<std::int32_t>(pc::numericValue(number)), static_cast<std::uint32_t>(n)});
  }
  std::sort(records_.begin(), records_.end(), [](const Entry& a, const Entry& b) {
    return a.number != b.number ? a.number < b.number : a.record < b.record;
  });
  loadedCount_ = recordCount;
}

// head.lst is written once per packet, and each run of the reader opens one packet: its
// length tells whether the look-up is still the file's.
void ReadMarks::markRead(const std::string& path, pc::files::RecordFile& file,
                         long long messageNumber) {
  std::int64_t count = file.count();
  if (count != loadedCount_) load(pc::files::resolve(path), count);
  if (messageNumber < std::numeric_limits<std::int32_t>::min() ||
      messageNumber > std::numeric_limits<std::int32_t>::max())
    return;  // more digits than a number field holds: no record has it
  auto number = static_cast<std::int32_t>(messageNumber);
  auto first = std::lower_bound(records_.begin(), records_.end(), number,
                                [](const Entry& e, std::int32_t n) { return e.number < n; });
  for (auto e = first; e != records_.end() && e->number == number; ++e) {
    std::string bytes = file.get(e->record);
    if (bytes[head::kReadMark] == head::kRead) continue;
    bytes[head::kReadMark] = head::kRead;
    file.put(e->record, bytes);
  }
}

}  // namespace reader
