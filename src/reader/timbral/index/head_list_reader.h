// head.lst as the index browser reads it: its records in order from any record on, taken
// from the file in large sequential pieces, so a pass over a packet of many thousand
// messages costs a few dozen reads rather than one per record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/files/record_reader.h"

namespace reader {

class HeadListReader {
 public:
  static constexpr std::size_t kRecordsPerRead = 600;  // about 64 KB a read

  // Opens head.lst, creating it empty when it is missing. The records are the whole
  // 108-byte records of the file as it stands now.
  explicit HeadListReader(const std::string& path, std::size_t recordsPerRead = kRecordsPerRead);

  std::int64_t count() const { return count_; }

  // Record `n`, from 1 to count(). The view lasts until the next call. Reading on from
  // the last record asked for costs nothing until the piece held is used up.
  std::string_view record(std::int64_t n);

 private:
  std::string path_;
  pc::files::RecordReader records_;
  std::int64_t count_ = 0;
};

}  // namespace reader
