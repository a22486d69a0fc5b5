// MESSAGES.DAT from a board: the index build over it (head.lst, ndx.lst, conf.cnt), then
// every message walked again, decoded and formatted the way a reading pass writes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pc/files/files.h"
#include "pc/terminal/screen.h"
#include "qwk/message_file.h"
#include "reader/rindex/conference_count.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/message_work_file.h"
#include "reader/zoravel/packet/index_build.h"
#include "scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchFolder();
  reader::writeConferenceList("conf.lst", {{0, "Main Board"}, {1, "Second"}, {2, "Third"}});
  return 0;
}

namespace {

void buildIndex() {
  pc::Screen screen;
  long long messages = reader::writeIndexFiles(screen, ".", false);
  reader::countConferences(screen, reader::kHeadList, "conf.lst", reader::kConferenceCounts);
  // One head.lst record per message, whatever the headers said.
  if (pc::files::size(reader::kHeadList) !=
      static_cast<std::uint64_t>(messages) * reader::head::kRecordLength)
    std::abort();
}

void formatEveryMessage() {
  qwk::MessageFile file(reader::kPacketMessageFile);
  qwk::MessageWalk walk(file);
  bool first = true;
  long long seen = 0;
  while (std::optional<qwk::Message> message = walk.next()) {
    if (++seen > file.blockCount()) std::abort();  // the walk must always move on
    reader::messageEntryText(file, *message, "Main Board", first);
    reader::decodeHeadRecord(
        reader::encodeHeadRecord(reader::headRecordFor(message->headerBlock, message->header)));
    first = false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::writeFile(reader::kPacketMessageFile, fuzz::asBytes(data, size));
  pc::files::removeFile(reader::kHeadList);
  pc::files::removeFile(reader::kConferenceStarts);
  buildIndex();
  formatEveryMessage();
  return 0;
}
