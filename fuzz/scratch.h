// A private folder for targets whose code under test reads and writes files: made once
// per process and made the current directory, so relative work files stay inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Makes the folder and enters it; call from LLVMFuzzerInitialize.
void enterScratchFolder();

// Writes `bytes` to `name` in the current folder, replacing what was there.
void writeFile(const std::string& name, std::string_view bytes);

inline std::string_view asBytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at each line feed (the feed dropped), for targets that take lines.
template <typename UseLine>
void forEachLine(std::string_view bytes, UseLine use) {
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    use(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
}

}  // namespace fuzz
