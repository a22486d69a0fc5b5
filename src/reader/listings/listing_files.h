// The listing files of the file screens: a directory listing of the work directory
// written to a file, and the lines of it that name files.
#pragma once

#include <string>
#include <vector>

namespace reader {

// Writes the directory listing of the work directory's files matching `pattern` (a DOS
// wildcard) to `listingFile`, lines ended CR LF. Nothing found lists as "File not found"
// in column 1.
void writeDirectoryListing(const std::string& pattern, const std::string& listingFile);

// A listing line names a file when, trimmed, it is not empty and its first character is
// neither a blank nor ".".
bool namesAFile(const std::string& line);

// Copies the lines of `from` that name files into `to`; returns them.
std::vector<std::string> copyNamingLines(const std::string& from, const std::string& to);

}  // namespace reader
