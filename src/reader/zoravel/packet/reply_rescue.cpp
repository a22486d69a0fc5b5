/*
 * Walks the work directory for reply message files that hold replies, reads the reply packet's
 * name out of each one's block 1, and packs the file under that name. The worker does the moving
 * and gathers two lists, saved and kept. The overload taking a machine runs it first and then
 * shows each list on one screen row, so nothing is drawn until the packing is over.
 */
#include "reader/zoravel/packet/reply_rescue.h"

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/machine.h"
#include "pc/text/ascii_text.h"
#include "qwk/header.h"
#include "qwk/reply_file.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/zoravel/packet/reply_packing.h"
#include "reader/zoravel/packet/work_cleanup.h"

namespace reader {

namespace {

constexpr int kNoticeRow = 19;
constexpr double kNoticeSeconds = 2;

constexpr std::size_t kLongestBaseName = 8;

// Bytes up to 32 are refused, which covers blanks inside the name as well as control characters.
// "MYBOARD" passes with 7 characters; "MYBOARD12" has 9 and is refused.
bool isPlainName(const std::string& name) {
  if (name.empty() || name.size() > kLongestBaseName || name == "." || name == "..") return false;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < 33 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || u == 127)
      return false;
  }
  return true;
}

}  // namespace

std::string replyPacketBaseName(std::string_view block1) {
  // A block shorter than kBlockSize gives what there is, and an empty one ends as an empty name.
  std::string name = pc::trimBlanks(block1.substr(0, qwk::kBlockSize));
  return isPlainName(name) ? name : std::string();
}

RescueResult rescueLeftoverReplies(const std::string& dir, const std::string& packetDir) {
  RescueResult result;
  for (const pc::files::DirEntry& e : pc::files::listDirectory(dir)) {
    if (e.directory || !holdsReplies(dir, e.realName)) continue;
    std::string file = dir + "/" + e.realName;
    qwk::ReplyFile replies(file);
    std::string base = replyPacketBaseName(replies.block1());
    if (base.empty()) {
      result.kept.push_back(e.realName);
      continue;
    }
    // A message the crash cut short is no reply to send.
    replies.cutToWholeMessages();
    // The cut may leave no whole message; such a file is then neither saved nor kept in the
    // result.
    if (!holdsReplies(dir, e.realName)) continue;
    // packetDir is joined as it stands, so it must bring its own trailing slash.
    std::string packet = packetDir + base + ".rep";
    try {
      std::shared_ptr<pc::files::FolderLock> hold = holdReplyPacket(packetDir, base);
      packReplies(pc::files::resolve(packet), file);
      result.saved.push_back(packet);
    } catch (const pc::FileError&) {
      // A failed packing is noted and the loop goes on, so one bad file does not hold up the rest.
      result.kept.push_back(e.realName);
    }
  }
  return result;
}

void rescueLeftoverReplies(pc::Machine& machine, const std::string& dir,
                           const std::string& packetDir) {
  RescueResult result = rescueLeftoverReplies(dir, packetDir);
  pc::Screen& screen = machine.screen();
  auto notice = [&](const std::string& text) {
    screen.locate(kNoticeRow, 1);
    // Blanks the row first, or the ends of a longer notice would show beside a shorter one.
    screen.print(std::string(80, ' '));
    screen.setForeground(4);
    printCentred(screen, kNoticeRow, text);
    machine.pause(kNoticeSeconds);
  };
  for (const std::string& packet : result.saved) notice("EARLIER REPLIES SAVED IN " + packet);
  for (const std::string& name : result.kept)
    notice("REPLIES KEPT IN " + std::string(kWorkDirectoryShown) + "\\" + name);
}

}  // namespace reader
