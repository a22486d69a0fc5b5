// CONTROL.DAT from a board: both passes over the same bytes, then conf.lst from the list.
#include <cstddef>
#include <cstdint>

#include "pc/files/file_error.h"
#include "qwk/control.h"
#include "reader/shared/workfiles/conference_list.h"
#include "scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::writeFile("CONTROL.DAT", fuzz::asBytes(data, size));
  try {
    qwk::ConferenceList list = qwk::readConferences("CONTROL.DAT");
    qwk::firstName(list.userName);
    reader::writeConferenceList("conf.lst", list.conferences);
    for (const reader::ConferenceEntry& entry : reader::readConferenceList("conf.lst"))
      reader::findConference({entry}, entry.number);
  } catch (const pc::FileError&) {
  }
  try {
    qwk::BoardInfo board = qwk::readBoardInfo("CONTROL.DAT");
    qwk::packetDate(board.dateTime());
  } catch (const pc::FileError&) {
  }
  return 0;
}
