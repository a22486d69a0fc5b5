// pages.dat: where each page of the message index starts, so the list can go back a page
// without counting again. Record n holds the head.lst record shown first on page n, as
// number text in a 6-byte field; a page never stored reads as 0.
#pragma once

#include <cstdint>
#include <string>

#include "pc/files/files.h"

namespace reader {

inline constexpr const char* kPageFile = "pages.dat";
inline constexpr std::size_t kPageRecordLength = 6;

// The field for a head.lst record number: " 12345" with the sign's blank when it fits,
// "123456" without it, and blank (read back as 0) when even the digits do not fit, so a
// page is never sent to a wrong record.
std::string pageStartField(std::int64_t record);

class PageTable {
 public:
  explicit PageTable(const std::string& path) : file_(path, kPageRecordLength) {}

  void store(std::int64_t page, std::int64_t firstRecord);
  // 0 for a page never stored.
  std::int64_t firstRecordOf(std::int64_t page);

 private:
  pc::files::RecordFile file_;
};

}  // namespace reader
