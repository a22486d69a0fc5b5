// The work directory below the current directory, which holds every file of a run.
#pragma once

#include <string>

#include "pc/files/files.h"
#include "pc/product.h"

namespace reader {

// On disk; the screens spell it ".\ZORAVEL$".
inline constexpr const char* kWorkDirectory = pc::product::kWorkFolder;
inline constexpr const char* kWorkDirectoryShown = ".\\ZORAVEL$";

inline std::string workPath(const std::string& name) {
  return std::string(kWorkDirectory) + "/" + name;
}

// The name on disk of a work-directory file that a listing shows as `listed`: a long
// name a packet brought is listed under its 8.3 alias, but compared and opened by itself.
inline std::string realWorkName(const std::string& listed) {
  std::string path = pc::files::resolve(workPath(listed));
  return path.substr(path.find_last_of('/') + 1);
}

}  // namespace reader
