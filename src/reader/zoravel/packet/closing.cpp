#include "reader/zoravel/packet/closing.h"

#include <vector>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "qwk/reply_file.h"
#include "reader/shared/state/speech_program.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/credits.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/workfiles/hidden_records.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/zoravel/packet/reply_packing.h"
#include "reader/zoravel/packet/work_cleanup.h"
#include "reader/zoravel/run/program_end.h"

namespace reader {

namespace {

constexpr int kRow = 16;
constexpr int kNoticeRow = 18;
constexpr double kNoticeSeconds = 3;
constexpr double kRestTicks = 0.7;
constexpr long long kSecondsPerDay = 86400;

void showStep(pc::Screen& screen, int colour, const char* text) {
  screen.clear();
  screen.setForeground(colour);
  printCentred(screen, kRow, text);
}

// The archiver's result is not looked at: a packet it cannot update keeps no bookmark.
void saveBookmark(const std::string& packetPath) {
  try {
    putHiddenRecordsBack(kWorkDirectory);
    pc::archive::add(packetPath, {workPath(kHeadList), workPath(kConferenceStarts)}, true);
  } catch (const pc::FileError&) {
  }
}

bool movedIntoReplyPacket(const std::string& replyPacket, const std::string& replyFile) {
  try {
    packReplies(replyPacket, replyFile);
  } catch (const pc::FileError&) {
  }
  return !pc::files::exists(replyFile);
}

// Every reply was deleted in this run: the reply packet brought in at the start still
// holds them, and must not carry them to the board.
void forgetDeletedReplies(const std::string& dir, const Packet& packet) {
  std::string replyPacket = pc::files::resolve(dir + qwk::replyPacketName(packet.boardId));
  try {
    removeReplies(replyPacket, qwk::replyFileName(packet.boardId));
  } catch (const pc::FileError&) {
  }
}

void showKeptReplies(pc::Machine& machine, const std::vector<std::string>& kept) {
  pc::Screen& screen = machine.screen();
  screen.setForeground(4);
  for (const std::string& name : kept) {
    screen.locate(kNoticeRow, 1);
    screen.print(std::string(80, ' '));
    printCentred(screen, kNoticeRow,
                 "REPLIES KEPT IN " + std::string(kWorkDirectoryShown) + "\\" + name);
    machine.pause(kNoticeSeconds);
  }
}

// The timer counts up from midnight: its whole part is its floor, taken without the maths
// library.
long long tenths(pc::Machine& machine) {
  return static_cast<long long>(machine.timer() * 10);
}
long long wholeSeconds(pc::Machine& machine) {
  return static_cast<long long>(machine.timer());
}

// One character, then a wait for the next tenth of a second and a short rest. Drawn
// plain, it comes at once: a screen reader would read it a letter at a time.
void typeOut(pc::Machine& machine, int colour, const std::string& text) {
  pc::Screen& screen = machine.screen();
  screen.setForeground(colour);
  if (machine.drawsPlain()) {
    screen.print(text);
    machine.present();
    return;
  }
  for (char c : text) {
    screen.print(std::string_view(&c, 1));
    machine.present();
    long long start = tenths(machine);
    while (tenths(machine) == start) machine.clock().idle(pc::kIdlePollSeconds);
    machine.clock().idle(kRestTicks * pc::kTickSeconds);
  }
}

}  // namespace

RepliesOutcome closePacket(Reader& reader, const Packet* packet, bool repliesWritten) {
  pc::Machine& machine = reader.machine;
  pc::Screen& screen = machine.screen();
  drawTitleBanner(machine);
  screen.setColor(0, 7);
  screen.clear();
  speechProgramOff(reader);

  showStep(screen, 1, "SAVING BOOKMARK");
  const std::string& dir = reader.config.packetDirectory;
  if (packet != nullptr) saveBookmark(pc::files::resolve(dir + packet->fileName));

  RepliesOutcome outcome = RepliesOutcome::kNone;
  // Only whole messages go into the reply packet.
  if (packet != nullptr) qwk::ReplyFile(pc::files::resolve(packet->replyFile)).cutToWholeMessages();
  bool holdsNew = packet != nullptr && (repliesWritten || packet->leftoverReplies) &&
                  pc::files::exists(packet->replyFile) &&
                  (pc::files::size(packet->replyFile) >= kReplyPacketMinimum ||
                   holdsAreaChanges(packet->replyFile));
  if (holdsNew) {
    screen.setForeground(0);
    showStep(screen, 0, "Creating Rep Packet");
    std::string replyPacket = pc::files::resolve(dir + qwk::replyPacketName(packet->boardId));
    outcome = movedIntoReplyPacket(replyPacket, packet->replyFile) ? RepliesOutcome::kPacked
                                                                   : RepliesOutcome::kKept;
  }

  // Only the user's own deleting empties the reply packet; a run that merely looked at
  // the reply index leaves an earlier reply packet as it is.
  if (packet != nullptr && reader.state.replies.replyDeleted && !holdsNew)
    forgetDeletedReplies(dir, *packet);

  showStep(screen, 1, "Cleaning Up!");
  pc::files::removeFile(kLeftoverDiskFile);
  // A reply file with nothing new in it holds only what its reply packet already has.
  if (packet != nullptr && outcome != RepliesOutcome::kKept)
    pc::files::removeFile(packet->replyFile);
  std::vector<std::string> kept = removeWorkDirectory(kWorkDirectory);
  showKeptReplies(machine, kept);
  return outcome;
}

void sayGoodbye(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  screen.setColor(0, 7);
  screen.clear();
  screen.setForeground(15);
  for (int i = 0; i < 3; ++i) screen.newLine();
  screen.print("            THANK YOU FOR USING ORLANDA SOFTWARE'S ");
  printPieces(screen, {{"*", 0}, {" ZORAVEL (tm) ", 5}, {"*", 0}});
  screen.newLine();
  screen.newLine();
  screen.setForeground(15);
  screen.print("         D");
  typeOut(machine, 15, "ON'T FORGET TO CALL THE ");
  typeOut(machine, 1, "ORLANDA PROJECT BBS ");
  typeOut(machine, 0, "* ");
  typeOut(machine, 14, kMakerBbsPhone);
  long long start = wholeSeconds(machine);
  while ((wholeSeconds(machine) - start + kSecondsPerDay) % kSecondsPerDay < 2)
    machine.clock().idle(pc::kIdlePollSeconds);
}

void closingSequence(Reader& reader, const Packet* packet, bool repliesWritten) {
  // Said now: the engine leaves before the goodbye is shown.
  reader.machine.say("Goodbye. Thank you for using Orlanda software's zoravel.");
  reader.machine.keyWaiting();
  closePacket(reader, packet, repliesWritten);
  sayGoodbye(reader.machine);
  for (int i = 0; i < 5; ++i) reader.machine.screen().newLine();
  reader.machine.present();
  throw EndProgram{};
}

void dosShell(const Reader& reader) {
  pc::Machine& machine = reader.machine;
  pc::Screen& screen = machine.screen();
  screen.setColor(11, 0);
  screen.clear();
  screen.printLine("TYPE EXIT TO RETURN TO ZORAVEL");
  screen.setForeground(16 + 12);
  screen.newLine();
  screen.printLine("REMEMBER TO RETURN TO THIS DIRECTORY BEFORE RE-ENTERING ZORAVEL!");
  screen.setForeground(7);
  speechProgramOff(reader);
  machine.runShell();
  speechProgramOn(reader);
}

}  // namespace reader
