#include "scratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {

namespace fs = std::filesystem;

namespace {

fs::path& scratchFolder() {
  static fs::path folder;
  return folder;
}

void removeScratchFolder() {
  std::error_code ignored;
  fs::current_path("/", ignored);
  fs::remove_all(scratchFolder(), ignored);
}

}  // namespace

void enterScratchFolder() {
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "zoravel-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  scratchFolder() = pattern;
  fs::current_path(pattern);
  std::atexit(removeScratchFolder);
}

void writeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

}  // namespace fuzz
