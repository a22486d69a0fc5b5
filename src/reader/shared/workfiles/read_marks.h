// The read marks of head.lst: a message shown is marked "*" in every record whose message
// number has the same value, whatever its conference. The records of each message number
// are found once per run, so marking costs the same in a packet of any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/files/files.h"

namespace reader {

class ReadMarks {
 public:
  // Marks the records of `messageNumber` in `headList`, the head.lst at `path` opened by
  // the caller. Numbers are compared by their numeric value.
  void markRead(const std::string& path, pc::files::RecordFile& headList, long long messageNumber);

 private:
  void load(const std::string& path, std::int64_t recordCount);

  // One entry a record, sorted by message number and then record: eight bytes a message.
  // A number field holds seven characters, so its value fits 32 bits.
  struct Entry {
    std::int32_t number;
    std::uint32_t record;
  };

  std::int64_t loadedCount_ = -1;
  std::vector<Entry> records_;
};

}  // namespace reader
