/*
 * Lets the user pick a packet from a paged, two-column list and returns its file name, or nothing
 * on quit. The directory listing goes through a sorted file in the work directory and is drawn
 * page by page; the chosen name is then read back from the highlighted screen cell, not from the
 * list in memory. Deleting or renaming leaves by throwing RestartProgram after the work directory
 * is removed, and an empty list leaves by throwing EndProgram, so callers must let both exceptions
 * pass.
 */
#include "reader/zoravel/packet/packet_list.h"

#include <vector>

#include "pc/files/files.h"
#include "pc/files/text_reader.h"
#include "pc/terminal/keys.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "reader/mainmenu/face.h"
#include "reader/rindex/face.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/highlight_grid.h"
#include "reader/shared/widgets/notice.h"
#include "reader/shared/workfiles/sequential_file.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/zoravel/packet/open_packet.h"
#include "reader/zoravel/packet/work_cleanup.h"
#include "reader/zoravel/run/program_end.h"

namespace reader {

using pc::operator""_cp;

namespace {

// An entry is cut to 35 characters and drawn with a closing "|", which gives the 36 columns the
// highlight covers. Change the two widths together.
constexpr int kEntryWidth = 35;
constexpr int kHighlightWidth = 36;
constexpr int kPromptRow = 23, kPromptColumn = 4;
constexpr int kEntryColour = 8;
constexpr int kConfirmRow = 17;
constexpr double kNoPacketsSeconds = 3;

// Listing step: the packet directory's listing, sorted, read back.
std::vector<std::string> listPackets(const Reader& reader) {
  pc::Machine& machine = reader.machine;
  pc::Screen& screen = machine.screen();
  machine.flushKeys();
  screen.setColor(7, 7);
  std::string listing = workPath(kPacketListing);
  {
    SequentialFile out(listing);
    for (const std::string& line :
         pc::files::dirListing(reader.config.packetDirectory, kPacketPattern))
      out.write(line + "\r\n");
    // Closed before the sort, which works on the same file by name and needs the lines written
    // out.
    out.close();
  }
  sortPacketListing(screen, listing, workPath(kPacketSortFile));
  screen.setColor(1, 7);
  screen.clear();
  std::vector<std::string> packets;
  pc::TextReader in(pc::files::resolve(listing));
  while (!in.atEnd()) {
    std::string line = pc::trimRight(in.readLine());
    if (!line.empty()) packets.push_back(line.substr(0, kEntryWidth));
  }
  return packets;
}

[[noreturn]] void reportNoPackets(const Reader& reader) {
  pc::Machine& machine = reader.machine;
  pc::Screen& screen = machine.screen();
  machine.refusalBeep();
  screen.setForeground(16 + 4);
  // The set-up program's name as it is typed on this system.
  printCentred(screen, 16, "NO QWK FILES FOUND...RE-RUN instaro AND ASSIGN NEW PATH");
  machine.refusalBeep();
  machine.pause(kNoPacketsSeconds);
  throw EndProgram{kNoPacketsStatus, "no QWK packets in the packet folder " +
                                         reader.config.packetDirectory +
                                         "; put one there, or run instaro to name another"};
}

void drawPrompt(pc::Screen& screen, bool more) {
  screen.locate(kPromptRow, kPromptColumn);
  printPieces(screen, {{"<", 0},
                       {"Space Bar", 4},
                       {std::string(more ? "> for Next Page ■ <"_cp : "> to Relist ■ <"_cp), 0},
                       {"ENTER", 4},
                       {std::string(more ? "> Select ■ <"_cp : "> To Select ■ <"_cp), 0},
                       {"D", 4},
                       {std::string(">elete ■ <"_cp), 0},
                       {"R", 4},
                       {std::string(">ename ■ <"_cp), 0},
                       {"Q", 4},
                       {">uit", 0}});
}

// Fills the grid row by row: even offsets go to column 1, odd ones to the second column. Offset 5
// lands in the third row, on the right. The last page may stop early, and it doesn't erase cells
// it leaves unused.
void showPage(pc::Screen& screen, const std::vector<std::string>& packets, std::size_t first) {
  screen.setColor(kEntryColour, 7);
  for (std::size_t i = 0; i < kPacketsPerPage && first + i < packets.size(); ++i) {
    screen.locate(kGridTop + static_cast<int>(i / 2), i % 2 == 0 ? 1 : kGridSecondColumn);
    screen.print(packets[first + i] + "|");
  }
}

enum class Choice { kNextPage, kSelect, kDelete, kRename, kQuit };

// Said on entry, before the highlighted packet: how many there are, and on a later page
// where it starts.
std::string packetListTitle(std::size_t count, std::size_t first) {
  std::string title =
      "Packet list, " + std::to_string(count) + (count == 1 ? " packet" : " packets");
  // The index counts from zero but is spoken from one: a page starting at index 20 is told as
  // "from number 21".
  if (first > 0) title += ", from number " + std::to_string(first + 1);
  return title;
}

// Arrow keys move the highlight and stay in this loop; only a command key returns. The refusal
// flag belongs to the caller, so it outlasts this call and carries over from page to page.
Choice waitForChoice(pc::Machine& machine, HighlightGrid& highlight, bool& refusalTold) {
  for (;;) {
    std::string key = machine.waitKey();
    bool arrow = true;
    if (pc::isSpecial(key, pc::scan::kUp))
      highlight.move(-1, 0);
    else if (pc::isSpecial(key, pc::scan::kDown))
      highlight.move(1, 0);
    else if (pc::isSpecial(key, pc::scan::kLeft))
      highlight.move(0, -1);
    else if (pc::isSpecial(key, pc::scan::kRight))
      highlight.move(0, 1);
    else
      arrow = false;
    if (arrow) continue;
    switch (pc::upperKey(key)) {
      case ' ':
        return Choice::kNextPage;
      case pc::kEnter:
        return Choice::kSelect;
      case 'D':
        return Choice::kDelete;
      case 'R':
        return Choice::kRename;
      case 'Q':
        return Choice::kQuit;
      default:
        refuseKey(machine, refusalTold);
        break;
    }
  }
}

// Waits for Y or N in either case and ignores other keys, ENTER included, so there is no default
// answer. It clears the screen, so the caller has to draw the list again afterwards.
bool confirm(pc::Machine& machine, const std::string& verb, int colour,
             const std::string& fileName) {
  pc::Screen& screen = machine.screen();
  screen.clear();
  screen.setForeground(colour);
  std::string question = verb + fileName + std::string(" <Y>es ■ <N>o"_cp);
  printCentred(screen, kConfirmRow, question);
  machine.say(question);
  for (;;) {
    char c = pc::upperKey(machine.waitKey());
    if (c == 'Y') return true;
    if (c == 'N') return false;
  }
}

// Said before the list starts again, which forgets what was queued.
void tellResult(pc::Machine& machine, const std::string& result) {
  machine.say(result);
  machine.keyWaiting();
}

[[noreturn]] void restartWithoutWorkDirectory() {
  removeWorkDirectory(kWorkDirectory);
  throw RestartProgram{};
}

// The name is appended to the packet directory, so separators and a leading dot are refused: "..",
// for instance, would lead out of that directory.
bool isPlainFileName(const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

}  // namespace

std::string packetFileNameFrom(const std::string& highlighted) {
  std::size_t start = highlighted.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  std::string name = highlighted.substr(start, 12);
  // Padding to 12 keeps the extension's substr(9, 3) within the string; a shorter cell would make
  // it throw. In "demo     qwk", positions 0-7 give "demo", position 8 is skipped and 9-11 give
  // "qwk", so the result is "DEMO.QWK".
  name.resize(12, ' ');
  std::string base = pc::trimRight(name.substr(0, 8));
  std::string ext = pc::trimRight(name.substr(9, 3));
  std::string fileName = pc::upperAscii(ext.empty() ? base : base + "." + ext);
  return isPlainFileName(fileName) ? fileName : std::string();
}

// The outer loop reads the directory again and starts at the first page; the inner one shows pages
// of the same list until a choice returns, throws or asks for a relist.
std::optional<std::string> choosePacket(Reader& reader) {
  pc::Machine& machine = reader.machine;
  pc::Screen& screen = machine.screen();
  for (;;) {
    std::vector<std::string> packets = listPackets(reader);
    if (packets.empty()) reportNoPackets(reader);
    std::size_t first = 0;
    bool relist = false;
    while (!relist) {
      showPage(screen, packets, first);
      bool more = first + kPacketsPerPage < packets.size();
      drawPrompt(screen, more);
      HighlightGrid highlight(machine, kHighlightWidth);
      // An empty list has no first entry to light.
      machine.say(packetListTitle(packets.size(), first));
      if (pc::isBlank(screen.text(kGridTop, 1, kHighlightWidth)))
        machine.refusalBeep();
      else
        highlight.highlightFirst();
      Choice choice = waitForChoice(machine, highlight, reader.state.keyRefusalTold);
      std::string fileName = packetFileNameFrom(highlight.cellText());
      switch (choice) {
        case Choice::kNextPage:
          screen.setColor(1, 7);
          // Cleared because a shorter next page would leave the old entries standing in its unused
          // cells.
          screen.clear();
          // After the last page the list wraps to its start, without reading the directory again.
          first = more ? first + kPacketsPerPage : 0;
          break;
        case Choice::kSelect:
          if (!fileName.empty()) return fileName;
          machine.refusalBeep();
          break;
        case Choice::kDelete:
        case Choice::kRename:
          // A directory can match the packet pattern too; it is refused here, before any question
          // is asked.
          if (fileName.empty() ||
              pc::files::isDirectory(reader.config.packetDirectory + fileName)) {
            machine.refusalBeep();
            break;
          }
          if (choice == Choice::kDelete && confirm(machine, "Delete ", 4, fileName)) {
            pc::files::removeFile(reader.config.packetDirectory + fileName);
            tellResult(machine, fileName + " deleted");
            restartWithoutWorkDirectory();
          }
          // The restart follows whatever the rename prompt did. Answering N to either question
          // falls through to the relist instead.
          if (choice == Choice::kRename && confirm(machine, "Rename ", 1, fileName)) {
            renamePrompt(machine, reader.config.packetDirectory, fileName);
            restartWithoutWorkDirectory();
          }
          relist = true;
          break;
        case Choice::kQuit:
          return std::nullopt;
      }
    }
  }
}

}  // namespace reader
