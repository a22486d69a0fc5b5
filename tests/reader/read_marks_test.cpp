// Marking a message read: every head.lst record whose message number has the same value
// gets "*", whatever its conference or how the number is written; nothing else changes.
#include "reader/shared/workfiles/read_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/shared/workfiles/index_files.h"
#include "support/headless.h"

namespace {

std::string headList(const std::vector<std::string>& numbers) {
  std::string out;
  long long block = 2;
  for (const std::string& n : numbers) {
    reader::HeadRecord r;
    r.block = std::to_string(block++);
    r.conference = "1";
    r.number = n;
    out += reader::encodeHeadRecord(r);
  }
  return out;
}

std::string marks(const std::string& file) {
  std::string out;
  for (std::size_t at = 0; at < file.size(); at += reader::head::kRecordLength) out += file[at];
  return out;
}

TEST(ReadMarks, EveryRecordOfTheNumberAndNoOther) {
  testing_support::TempFolder folder;
  folder.write("head.lst", headList({"7", "5", "  5", "6", "005", "50", "-5", "5x"}));
  reader::ReadMarks readMarks;
  {
    pc::files::RecordFile head(folder.file("head.lst"), reader::head::kRecordLength);
    readMarks.markRead(folder.file("head.lst"), head, 5);
  }
  EXPECT_EQ(marks(folder.read("head.lst")), " ** *  *");
  {
    pc::files::RecordFile head(folder.file("head.lst"), reader::head::kRecordLength);
    readMarks.markRead(folder.file("head.lst"), head, 7);
    readMarks.markRead(folder.file("head.lst"), head, 99999999);  // no field holds it
  }
  EXPECT_EQ(marks(folder.read("head.lst")), "*** *  *");

  // A head.lst of another length is looked up afresh.
  folder.write("head.lst", headList({"9", "8", "9"}));
  pc::files::RecordFile head(folder.file("head.lst"), reader::head::kRecordLength);
  readMarks.markRead(folder.file("head.lst"), head, 9);
  EXPECT_EQ(marks(folder.read("head.lst")), "* *");
}

}  // namespace
