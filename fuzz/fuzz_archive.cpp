// A packet archive from a board, unpacked into a folder of its own inside a box: nothing
// may land outside that folder, and nothing it holds may be a link.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pc/archive/archive_direct.h"
#include "pc/files/file_error.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

// Small bounds, so a bomb is refused at once rather than filling the scratch folder.
pc::archive::ExtractLimits smallLimits() {
  pc::archive::ExtractLimits limits;
  limits.maxTotalBytes = 8 << 20;
  limits.ratioCheckFrom = 1 << 20;
  return limits;
}

void checkBox() {
  for (const fs::directory_entry& entry : fs::directory_iterator("box"))
    if (entry.path().filename() != "work" && entry.path().filename() != "PACKET.QWK")
      std::abort();  // written beside the work folder
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator("box/work"))
    if (entry.is_symlink()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ignored;
  fs::remove_all("box", ignored);
  fs::create_directories("box/work");
  fuzz::writeFile("box/PACKET.QWK", fuzz::asBytes(data, size));
  // The work itself, in this process: a job's process would hide its crashes and its
  // coverage from the fuzzer.
  try {
    pc::archive::direct::extract(
        "box/PACKET.QWK", "box/work", [](std::string_view) {}, smallLimits());
    pc::archive::direct::listing("box/PACKET.QWK");
  } catch (const pc::FileError&) {
  }
  checkBox();
  return 0;
}
