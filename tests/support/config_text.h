// A zoravel.cfg for a test, built from named items so a test spells out only the items
// it is about; the rest are the values most tests write.
#pragma once

#include <string>

namespace testing_support {

struct ConfigItems {
  std::string editor = "vi";        // item 1
  std::string appendFile = "NONE";  // item 2
  std::string alias = "Jo";         // item 3
  std::string packets = "QWK/";     // item 4
  std::string autoCycle = "F";      // item 5
  std::string headers = "L";        // item 6
  // Items 7 to 11, the voice values, each line ended.
  std::string voice = "1\n0\n5\n5\n5\n";
  // Items 12 on, as their lines stand, each ended; none by default.
  std::string later = {};
};

// The file's text: items 1 to 6 a line each, then the voice values and the later items.
inline std::string configText(const ConfigItems& items) {
  return items.editor + "\n" + items.appendFile + "\n" + items.alias + "\n" + items.packets + "\n" +
         items.autoCycle + "\n" + items.headers + "\n" + items.voice + items.later;
}

}  // namespace testing_support
