// A packet's bookmark: head.lst comes from the packet when it was read before, so its
// records are as untrusted as the rest. Counted into conf.cnt, read by the index browser's
// reader and marked read the way the message screen marks them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pc/files/files.h"
#include "pc/terminal/screen.h"
#include "pc/text/numbers.h"
#include "reader/rindex/conference_count.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/read_marks.h"
#include "reader/timbral/index/head_list_reader.h"
#include "scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchFolder();
  reader::writeConferenceList("conf.lst", {{0, "Main Board"}, {1, "Second"}, {2, "Third"}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::writeFile(reader::kHeadList, fuzz::asBytes(data, size));
  pc::Screen screen;
  reader::countConferences(screen, reader::kHeadList, "conf.lst", reader::kConferenceCounts);
  reader::HeadListReader list(reader::kHeadList, 3);
  if (list.count() != static_cast<std::int64_t>(size / reader::head::kRecordLength)) std::abort();
  long long firstNumber = 0;
  for (std::int64_t n = 1; n <= list.count(); ++n) {
    reader::HeadRecord record = reader::decodeHeadRecord(list.record(n));
    if (n == 1) firstNumber = std::atoll(record.number.c_str());
  }
  {
    pc::files::RecordFile records(reader::kHeadList, reader::head::kRecordLength);
    reader::ReadMarks marks;
    marks.markRead(reader::kHeadList, records, firstNumber);
  }
  // Marking may at most make a cut-off last record whole.
  const std::size_t whole = (size + reader::head::kRecordLength - 1) / reader::head::kRecordLength;
  if (pc::files::size(reader::kHeadList) > whole * reader::head::kRecordLength) std::abort();
  return 0;
}
