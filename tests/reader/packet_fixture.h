// A reader in a temporary folder with a packet directory "QWK/" and a work directory,
// and packets built from mkqwk descriptions.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "mkqwk_lib/description.h"
#include "mkqwk_lib/packet.h"
#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/workfiles/work_directory.h"
#include "support/headless.h"
#include "support/watched.h"

namespace testing_support {

inline void writePacket(const std::string& path, const std::string& description) {
  mkqwk::writeArchive(mkqwk::parseDescription(description), path);
}

class PacketTest : public ::testing::Test {
 protected:
  PacketTest() {
    pc::files::makeDirectory("QWK");
    pc::files::makeDirectory(reader::kWorkDirectory);
    reader.config.packetDirectory = "QWK/";
    reader.config.headerSetting = reader::HeaderSetting::kSpoken;
    reader.config.autoCycleSetting = reader::CycleSetting::kOff;
  }

  // Writes QWK/<name> from a description. A board names its packets after its ID, so
  // unless the description gives CONTROL.DAT line 5 ("door"), the ID is the name's base.
  void packet(const std::string& name, const std::string& description) {
    std::string base = pc::upperAscii(name.substr(0, name.find('.')));
    bool givesId =
        description.starts_with("door:") || description.find("\ndoor:") != std::string::npos;
    writePacket("QWK/" + name, givesId ? description : "door: 0," + base + "\n" + description);
  }
  // A work file's contents, its name matched without regard to case.
  std::string work(const std::string& name) const {
    return folder.read(pc::files::resolve(reader::workPath(name)));
  }

  TempFolder folder;
  WatchedMachine watched;
  reader::Reader reader{watched.machine(), "/S"};
};

}  // namespace testing_support
