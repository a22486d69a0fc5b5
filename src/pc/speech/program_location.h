// The speaking programs' own files, found by their exact names: the synthesiser opens a
// voice file by the path as written, so a name that only matches without regard to
// letter case is no match here.
#pragma once

#include <string>

namespace pc {

std::string executableDirectory();            // "" when unknown
bool isRegularFile(const std::string& path);  // links followed
// The path with links and "." or ".." resolved; "" when it does not exist.
std::string realPath(const std::string& path);

}  // namespace pc
