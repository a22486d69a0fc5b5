#include "pc/speech/program_location.h"

#include <filesystem>

namespace pc {

std::string executableDirectory() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

}  // namespace pc
