#include "reader/listings/files_command.h"

#include <functional>
#include <optional>
#include <string_view>

#include "reader/listings/attachments.h"
#include "reader/listings/bulletin_list.h"
#include "reader/listings/text_screens.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/state/speech_program.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {

constexpr int kNotFoundRow = 16;

struct FileKind {
  std::string_view title;
  bool present;
  std::function<void()> show;
};

FileKind textFileKind(const Reader& r, std::string_view title, bool present, TextFileScreen screen,
                      const std::string& name) {
  return {title, present && isPlainFileName(name),
          [&r, screen, name] { showTextFile(r.machine, screen, workPath(name)); }};
}

// `a`: the packet's optional files; the attachments screen clears its mark once none
// is left.
std::optional<FileKind> kindFor(const Reader& r, Availability& a, FileScreen screen) {
  switch (screen) {
    case FileScreen::kNewFiles:
      return textFileKind(r, "NEW FILES LISTING", a.newFiles, TextFileScreen::kNewFiles,
                          "NEWFILES.DAT");
    case FileScreen::kWelcome:
      return textFileKind(r, "WELCOME FILES", a.welcome, TextFileScreen::kWelcome,
                          r.packet.welcomeFile);
    case FileScreen::kBulletins:
      return FileKind{"BULLETIN FILES", a.bulletins, [&r] { bulletinList(r.machine); }};
    case FileScreen::kNews:
      return textFileKind(r, "NEWS FILES", a.news, TextFileScreen::kNews, r.packet.newsFile);
    case FileScreen::kAttachments:
      return FileKind{"FILE ATTACHMENTS", a.attachments,
                      [&r, &a] { attachmentsScreen(r.machine, a.attachments); }};
  }
  return std::nullopt;
}

void reportNone(const Reader& r, std::string_view title) {
  pc::Screen& screen = r.machine.screen();
  screen.setWindow(kWorkAreaTop, kWorkAreaBottom);
  screen.setColor(0, 7);
  screen.clear();
  screen.setColor(4, 7);
  printCentred(screen, kNotFoundRow, std::string(title) + " NOT FOUND");
  r.machine.pause(kNotFoundPauseSeconds);
}

}  // namespace

bool isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string::npos;
}

void filesCommand(Reader& r, FileScreen screen, CalledFrom from) {
  ReaderState& s = r.state;
  std::optional<FileKind> kind = kindFor(r, r.packet.available, screen);
  if (kind && !kind->present) {
    reportNone(r, kind->title);
  } else if (kind) {
    s.index.indexMode = false;
    s.index.indexBy = IndexBy::kNone;
    speechProgramOff(r);
    kind->show();
    speechProgramOn(r);
  }
  s.pendingCommand = from == CalledFrom::kMessage ? Pending::kBackToMessage : Pending::kMainMenu;
}

}  // namespace reader
