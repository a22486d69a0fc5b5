// ZIP archives written byte by byte, for the shapes no archiver would make: entries named
// outside the folder, links, and an entry of a gigabyte of zeros packed into a megabyte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct ZipEntry {
  std::string name;
  std::string data;          // as stored in the archive
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::uint64_t size = 0;  // expanded
  std::uint32_t unixMode = 0100644;
};

ZipEntry storedEntry(const std::string& name, const std::string& data);
// A symbolic link to `target`, as an archiver that keeps links stores one.
ZipEntry linkEntry(const std::string& name, const std::string& target);
// `megabytes` MB of zero bytes, deflated to about a thousandth of that. A bomb that lies
// gives its expanded size as one megabyte in the headers.
ZipEntry zerosEntry(const std::string& name, std::uint32_t megabytes, bool lying = false);

// Writes the archive (local headers, data, central directory) to `path`.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries);

}  // namespace testing_support
