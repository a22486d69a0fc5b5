#include "reader/zoravel/run.h"

#include <cctype>

#include "pc/files.h"
#include "reader/mainmenu/main_menu.h"
#include "reader/mainmenu/screen_frame.h"
#include "reader/zoravel/program_end.h"
#include "reader/zoravel/startup.h"
#include "reader/zoravel/work_directory.h"

namespace reader {

namespace {

bool isQuit(const std::string& key) {
  return key.size() == 1 && std::toupper(static_cast<unsigned char>(key[0])) == 'Q';
}

// The menu the top level falls back to; "Q" leaves, removing the work directory when
// nothing is left in it.
void mainMenuUntilQuit(Reader& reader) {
  pc::Machine& machine = reader.machine;
  for (;;) {
    drawTitleBanner(machine);
    drawMainMenu(machine);
    if (isQuit(machine.waitKey())) break;
  }
  pc::files::removeEmptyDirectory(kWorkDirectory);
}

}  // namespace

void run(Reader& reader) {
  startUp(reader);
  mainMenuUntilQuit(reader);
}

void runProgram(pc::Machine& machine, const std::string& commandLine) {
  for (;;) {
    Reader reader(machine, commandLine);
    try {
      run(reader);
      return;
    } catch (const RestartProgram&) {
    } catch (const EndProgram&) {
      return;
    }
  }
}

}  // namespace reader
