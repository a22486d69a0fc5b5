#include "reader/rindex/conference_count.h"

#include "pc/files/record_reader.h"
#include "pc/text/numbers.h"
#include "reader/shared/widgets/spinning_bar.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/sequential_file.h"

namespace reader {

namespace {

std::string conferenceField(std::string_view record) {
  return std::string(record.substr(head::kConference, head::kConferenceWidth));
}

// Appends the run's record when conf.lst lists its conference; false when it does not.
bool closeRun(SequentialFile& out, const std::vector<ConferenceEntry>& conferences,
              const std::string& conference, long long count) {
  const ConferenceEntry* entry = findConference(conferences, pc::numericValue(conference));
  if (entry == nullptr) return false;
  out.write(encodeCountRecord(countRecordFor(conference, entry->name, count)));
  return true;
}

}  // namespace

void countConferences(pc::Screen& screen, const std::string& headPath,
                      const std::string& conferenceListPath, const std::string& countPath) {
  std::vector<ConferenceEntry> conferences = readConferenceList(conferenceListPath);
  pc::files::RecordReader headList(headPath, head::kRecordLength);
  SequentialFile out(countPath);
  SpinningBar bar(screen, " COUNTING: ");
  std::string record;
  if (headList.next(record)) {
    std::string current = conferenceField(record);
    long long count = 0;
    do {
      std::string conference = conferenceField(record);
      if (conference == current) {
        ++count;
      } else if (closeRun(out, conferences, current, count)) {
        current = conference;
        count = 1;
      }
      bar.step();
    } while (headList.next(record));
    closeRun(out, conferences, current, count);
  }
  out.close();
}

}  // namespace reader
