/*
 * Opens a chosen packet and turns a file error into a notice and a false result, so the caller can
 * go on. The error's name and path make one line, which is both shown and spoken.
 */
#include "reader/zoravel/packet/broken_packet.h"

#include "pc/text/ascii_text.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/packet/open_packet.h"
#include "reader/zoravel/packet/work_cleanup.h"
#include "reader/zoravel/speech/talk_file_speech.h"

namespace reader {

namespace {

constexpr int kNoticeRow = 17;
constexpr int kNoticeColour = 4;
constexpr double kNoticeSeconds = 3;

void showBroken(pc::Machine& machine, const std::string& line) {
  drawTitleBanner(machine);
  pc::Screen& screen = machine.screen();
  screen.setForeground(kNoticeColour);
  // Only the shown line is cut to the screen's width; the spoken one stays whole.
  printCentred(screen, kNoticeRow, line.substr(0, pc::Screen::kCols));
  machine.refusalBeep();
  machine.say(line + ".");
  machine.pause(kNoticeSeconds);
}

}  // namespace

std::string brokenPacketLine(const std::string& fileName, const pc::FileError& error) {
  const std::string& path = error.path();
  // Without a slash, npos + 1 wraps to 0 and the whole path is kept; an empty path drops the colon
  // part as well.
  std::string what = path.substr(path.find_last_of('/') + 1);
  return pc::upperAscii(fileName) + " CANNOT BE READ (" + error.name() +
         (what.empty() ? "" : ": " + what) + ")";
}

bool openChosenPacket(Reader& reader, const std::string& fileName) {
  try {
    reader.packet = openPacket(reader, fileName);
    buildMessageIndex(reader, reader.packet, spokenWelcome(reader));
    return true;
  } catch (const pc::FileError& error) {
    if (error.name() == pc::kDiskFull) throw;
    // The index build can fail after the packet was already assigned, so it is reset here.
    reader.packet = Packet{};
    // Nothing of it may pass for the next packet's; replies waiting there stay.
    emptyWorkDirectory(kWorkDirectory);
    showBroken(reader.machine, brokenPacketLine(fileName, error));
    return false;
  }
}

}  // namespace reader
