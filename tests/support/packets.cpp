#include "support/packets.h"

#include "mkqwk_lib/description.h"
#include "mkqwk_lib/packet.h"

namespace testing_support {

std::string buildPacket(const std::string& description, const std::string& path) {
  mkqwk::writeArchive(mkqwk::parseDescription(description), path);
  return path;
}

void writePacketFiles(const std::string& description, const std::string& folder) {
  mkqwk::writeFolder(mkqwk::parseDescription(description), folder);
}

std::string mkqwkProgram() {
  return std::string(ZORAVEL_BINARY_DIR) + "/tools/mkqwk";
}

}  // namespace testing_support
