#include "reader/rindex/packet_sort.h"

#include <algorithm>
#include <vector>

#include "pc/files/files.h"
#include "pc/files/text_reader.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/spinning_bar.h"
#include "reader/shared/workfiles/sequential_file.h"

namespace reader {

namespace {

constexpr int kTitleRow = 17;
constexpr int kTitleColour = 1;

bool isPacketLine(const std::string& line) {
  return !line.empty() && line[0] != ' ' && line[0] != '.';
}

std::string asRecord(const std::string& line) {
  std::string record = line.substr(0, kListingRecordLength);
  record.resize(kListingRecordLength, ' ');
  return record;
}

std::int64_t storePacketLines(pc::Screen& screen, const std::string& listingPath,
                              pc::files::RecordFile& records) {
  SpinningBar bar(screen, "  READING: ");
  pc::TextReader in(pc::files::resolve(listingPath));
  std::int64_t count = 0;
  while (!in.atEnd()) {
    std::string line = in.readLine();
    bar.step();
    if (isPacketLine(line)) records.put(++count, asRecord(line));
  }
  return count;
}

std::vector<std::string> loadTable(pc::files::RecordFile& records, std::int64_t count) {
  std::vector<std::string> table;
  table.reserve(static_cast<std::size_t>(count));
  for (std::int64_t r = 1; r <= count; ++r) table.push_back(records.get(r));
  return table;
}

void sortTable(pc::Screen& screen, std::vector<std::string>& table) {
  SpinningBar bar(screen, "  SORTING: ");
  // std::string compares its bytes as unsigned characters: byte order.
  std::sort(table.begin(), table.end(), [&bar](const std::string& a, const std::string& b) {
    bar.step();
    return a < b;
  });
}

void writeListing(pc::Screen& screen, const std::string& listingPath,
                  const std::vector<std::string>& table) {
  SpinningBar bar(screen, "  WRITING: ");
  SequentialFile out(listingPath);
  for (const std::string& line : table) {
    bar.step();
    out.write(line);
    out.write("\r\n");
  }
  out.close();
}

}  // namespace

void sortPacketListing(pc::Screen& screen, const std::string& listingPath,
                       const std::string& sortPath) {
  screen.clear();
  screen.setForeground(kTitleColour);
  printCentred(screen, kTitleRow, "PROCESSING QWK FILENAMES");
  std::vector<std::string> table;
  {
    pc::files::removeFile(sortPath);
    pc::files::RecordFile records(sortPath, kListingRecordLength);
    std::int64_t count = storePacketLines(screen, listingPath, records);
    table = loadTable(records, count);
  }
  sortTable(screen, table);
  writeListing(screen, listingPath, table);
  pc::files::removeFile(sortPath);
}

}  // namespace reader
