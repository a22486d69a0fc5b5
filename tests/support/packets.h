// Packets built at test time from mkqwk descriptions (tools/mkqwk.md has the format).
#pragma once

#include <string>

namespace testing_support {

// Builds the packet, a ZIP archive, at `path`; returns the path.
std::string buildPacket(const std::string& description, const std::string& path);

// Writes the packet's files, unpacked, into `folder` (made when missing).
void writePacketFiles(const std::string& description, const std::string& folder);

// The built mkqwk program, for tests that run it.
std::string mkqwkProgram();

}  // namespace testing_support
