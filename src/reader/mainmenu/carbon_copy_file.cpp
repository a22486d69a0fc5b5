#include "reader/mainmenu/carbon_copy_file.h"

#include <cstdio>

#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"

namespace reader {

namespace {

// The most records a file is looked at for copies, whatever it holds beyond them.
constexpr std::size_t kRecordsLookedAt = 30;

std::string numberField(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", number);
  return std::string(text).substr(0, cc::kNumberWidth);
}

}  // namespace

std::vector<std::string> readCarbonCopyRecords(const std::string& path) {
  std::vector<std::string> records;
  if (!pc::files::exists(path)) return records;
  std::string bytes = pc::files::readSettings(path);
  for (std::size_t at = 0; at + kCarbonCopyRecordLength <= bytes.size();
       at += kCarbonCopyRecordLength)
    records.push_back(bytes.substr(at, kCarbonCopyRecordLength));
  return records;
}

std::string carbonCopyRecord(int number, const std::string& name, const std::string& conference,
                             const std::string& conferenceName) {
  std::string padded = name.substr(0, cc::kNameWidth);
  padded.resize(cc::kNameWidth, ' ');
  std::string record =
      numberField(number) + "  " + padded + " " + conference + " " + conferenceName;
  record.resize(kCarbonCopyRecordLength, ' ');
  return pc::upperCp437(record);
}

void writeCarbonCopyRecord(const std::string& path, int number, const std::string& record) {
  pc::files::RecordFile file(path, kCarbonCopyRecordLength);
  file.put(number, record);
}

void markCarbonCopy(const std::string& path, int number, char mark) {
  pc::files::RecordFile file(path, kCarbonCopyRecordLength);
  std::string record = file.get(number);
  record[cc::kMark - 1] = ' ';
  record[cc::kMark] = mark;
  file.put(number, record);
}

void removeCarbonCopy(const std::string& path, int number) {
  std::vector<std::string> records = readCarbonCopyRecords(path);
  std::string kept;
  int renumbered = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (static_cast<int>(i) + 1 == number) continue;
    kept += numberField(++renumbered) + records[i].substr(cc::kNumberWidth);
  }
  pc::files::replaceAtomically(path, kept);
}

std::vector<CarbonCopy> selectedCarbonCopies(const std::string& path) {
  std::vector<CarbonCopy> out;
  std::vector<std::string> records = readCarbonCopyRecords(path);
  if (records.size() > kRecordsLookedAt) records.resize(kRecordsLookedAt);
  for (const std::string& r : records) {
    if (r[cc::kMark] != cc::kSelected) continue;
    std::string conference = r.substr(cc::kConference);
    conference = conference.substr(0, conference.find(' '));
    out.push_back({pc::trimRight(r.substr(cc::kName, cc::kNameWidth)), conference});
  }
  return out;
}

}  // namespace reader
