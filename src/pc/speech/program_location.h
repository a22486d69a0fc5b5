// Where the running program's file is, for finding the files installed beside it.
#pragma once

#include <string>

namespace pc {

std::string executableDirectory();  // "" when unknown

}  // namespace pc
