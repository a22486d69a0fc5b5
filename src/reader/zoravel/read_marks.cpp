#include "reader/zoravel/read_marks.h"

#include <fstream>

#include "pc/files.h"
#include "pc/numbers.h"
#include "reader/zoravel/index_files.h"

namespace reader {

namespace {
constexpr std::size_t kRecordsPerRead = 4096;
}

// The file is read in pieces of whole records, never held whole.
void ReadMarks::load(const std::string& path, std::int64_t recordCount) {
  records_.clear();
  std::ifstream in(path, std::ios::binary);
  std::string piece(kRecordsPerRead * head::kRecordLength, '\0');
  std::int64_t record = 0;
  while (in) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    auto got = static_cast<std::size_t>(in.gcount());
    for (std::size_t at = 0; at < got; at += head::kRecordLength) {
      std::string_view number = std::string_view(piece).substr(
          at + head::kNumber,
          std::min(head::kNumberWidth, got - std::min(got, at + head::kNumber)));
      records_[pc::numericValue(number)].push_back(++record);
    }
  }
  loadedCount_ = recordCount;
}

// head.lst is written once per packet, and each run of the reader opens one packet: its
// length tells whether the look-up is still the file's.
void ReadMarks::markRead(const std::string& path, pc::files::RecordFile& file,
                         long long messageNumber) {
  std::int64_t count = file.count();
  if (count != loadedCount_) load(pc::files::resolve(path), count);
  auto found = records_.find(messageNumber);
  if (found == records_.end()) return;
  for (std::int64_t record : found->second) {
    std::string bytes = file.get(record);
    if (bytes[head::kReadMark] == head::kRead) continue;
    bytes[head::kReadMark] = head::kRead;
    file.put(record, bytes);
  }
}

}  // namespace reader
