#include "reader/zoravel/run/startup.h"

#include <cstdlib>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/product.h"
#include "pc/text/ascii_text.h"
#include "reader/shared/state/config.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {

void showCreatingLine(pc::Screen& screen) {
  printCentred(screen, 17, {{"CREATING TEMPORARY DIRECTORY: ", 8}, {kWorkDirectoryShown, 1}});
  screen.setForeground(7);
}

void removeEmptyReplyFiles(const std::string& dir) {
  for (const pc::files::DirEntry& e : pc::files::listDirectory(dir)) {
    if (e.directory || !pc::files::wildcardMatch("*.msg", e.shortName)) continue;
    if (e.size <= kEmptyReplyFileSize) pc::files::removeFile(dir + "/" + e.realName);
  }
}

}  // namespace

std::string joinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

bool isSilentCommandLine(const std::string& commandLine) {
  return pc::upperAscii(commandLine) == "/S";
}

void prepareWorkDirectory(const std::string& dir) {
  pc::files::checkOwnFolder(dir);
  pc::files::removeEmptyDirectory(dir);
  pc::files::makeDirectory(dir);
  pc::files::holdOwnFolder(dir);  // checked once: later changes of the name do not count
  pc::files::removeLinksIn(dir);
  if (pc::files::exists(dir + "/head.lst")) pc::files::removeMatching(dir, "*.LST");
  removeEmptyReplyFiles(dir);
}

void takeSpeechSettings(Reader& reader) {
  const Config& config = reader.config;
  reader.silent = reader.silent || config.silentSpeech || config.screenReaderMode;
  reader.machine.drawPlain(config.screenReaderMode);
  reader.speechOutput =
      pc::speech_choice::withVariable(config.speech, std::getenv(pc::speech_choice::kVariable));
}

void startUp(Reader& reader) {
  pc::Machine& machine = reader.machine;
  drawTitleBanner(machine);
  machine.screen().setColor(1, 7);
  machine.screen().clear();
  reader.config = readSettingsConfig();
  takeSpeechSettings(reader);
  pc::files::holdFolder(reader.config.packetDirectory);
  // A run killed while it saved a bookmark left the packet's new copy beside it.
  pc::archive::removeStaleTemporaries(pc::files::resolve(reader.config.packetDirectory));
  showCreatingLine(machine.screen());
  prepareWorkDirectory(kWorkDirectory);
}

}  // namespace reader
