// Unpacking and listing cost per entry for archives of many small entries: 1,000 against 16,000.
// Each entry should cost about the same however many came before it (the names are
// looked up in a table, not by scanning the folder again). Prints microseconds per entry
// for both sizes and their ratio.
#include <zip.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/archive/archive.h"
#include "pc/files/files.h"

namespace {

namespace fs = std::filesystem;

void buildArchive(const fs::path& path, int entries) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (zip == nullptr) throw std::runtime_error("cannot create " + path.string());
  static const char kData[] = "small entry\r\n";
  for (int i = 0; i < entries; ++i) {
    zip_source_t* source = zip_source_buffer(zip, kData, sizeof kData - 1, 0);
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "F" + std::string.
    std::string name = "F";
    name += std::to_string(i);
    name += ".TXT";
    zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_RAW);
  }
  if (zip_close(zip) != 0) throw std::runtime_error("cannot write " + path.string());
}

double microsecondsPerEntry(const fs::path& folder, int entries) {
  fs::path archive = folder / ("E" + std::to_string(entries) + ".ZIP");
  fs::path work = folder / ("W" + std::to_string(entries));
  buildArchive(archive, entries);
  auto start = std::chrono::steady_clock::now();
  pc::archive::extract(archive.string(), work.string(), [](std::string_view) {});
  // The reader lists the unpacked folder next, as the DIR command would.
  pc::files::dirListing(work.string(), "*.*");
  std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
  fs::remove_all(work);
  return took.count() / entries;
}

}  // namespace

int main() {
  fs::path folder =
      fs::temp_directory_path() / ("zoravel-bench-entries-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  double small = microsecondsPerEntry(folder, 1000);
  double large = microsecondsPerEntry(folder, 16000);
  fs::remove_all(folder);
  std::printf("unpack 1,000 entries:  %.1f us per entry\n", small);
  std::printf("unpack 16,000 entries: %.1f us per entry\n", large);
  std::printf("growth per entry (16,000 / 1,000): %.2f\n", large / small);
  return 0;
}
