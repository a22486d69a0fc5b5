#include "reader/zoravel/run/demo_folder.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "pc/files/files.h"
#include "pc/files/user_folders.h"
#include "pc/product.h"
#include "pc/programs/editor_choice.h"
#include "pc/programs/process.h"

namespace reader {

namespace {

constexpr const char* kDemoPacket = "DEMO.QWK";
constexpr const char* kDemoSettings = "demo.cfg";  // its first line, the editor, is replaced

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Beside the program first, so an install moved elsewhere finds its own data.
std::optional<std::string> dataFolder() {
  std::vector<std::string> folders = {pc::process::ownDirectory() + "/" + ZORAVEL_DATA_FROM_PROGRAM,
                                      ZORAVEL_DATA_DIR};
  for (const std::string& folder : folders)
    if (pc::files::exists(folder + "/" + kDemoPacket)) return folder;
  return std::nullopt;
}

std::string demoSettings(const std::string& data) {
  std::string editor = pc::preferredEditor(
      variable("VISUAL"), variable("EDITOR"),
      [](const std::string& p) { return pc::process::find(p, "").has_value(); });
  std::string settings = pc::files::readAll(data + "/" + kDemoSettings);
  return editor + settings.substr(std::min(settings.find('\n'), settings.size()));
}

}  // namespace

std::optional<std::string> enterDemoFolder(pc::TextSink& err) {
  std::optional<std::string> data = dataFolder();
  std::string folder = pc::user_folders::dataFolder();
  if (!data || folder.empty()) {
    err << "zoravel: the demo packet is not installed (looked for " << kDemoPacket << " in "
        << ZORAVEL_DATA_DIR << ")\n";
    return std::nullopt;
  }
  folder += "/demo";
  pc::user_folders::makeFolders(folder + "/packets");
  pc::user_folders::changeFolder(folder);
  return data;
}

std::string placeDemoPacket(const std::string& data) {
  std::string config(pc::product::kConfigFile);
  // Voice settings changed in an earlier demo are kept.
  if (!pc::files::exists(config)) pc::files::replaceAtomically(config, demoSettings(data));
  pc::files::removeFile(std::string("packets/") + kDemoPacket);
  pc::files::copyFile(data + "/" + kDemoPacket, std::string("packets/") + kDemoPacket);
  return kDemoPacket;
}

}  // namespace reader
