// The files the programs read from the mail folder as their own. Nothing a packet brings
// (a decoded file, a moved attachment) may take one of these names, or it would be read
// as the user's settings or loaded as code on a later run.
#pragma once

#include <string_view>

namespace reader {

// Whether `name` (a plain file name, any letter case) is one the programs read as theirs.
bool isProgramFileName(std::string_view name);

}  // namespace reader
