#include <gtest/gtest.h>

#include <string>

#include "pc/files/files.h"
#include "support/headless.h"

namespace {

using pc::files::RecordFile;
using testing_support::TempFolder;

std::string zeros(std::size_t n) {
  return std::string(n, '\0');
}

TEST(RecordFile, RecordsArePaddedWithBlanksOrCut) {
  TempFolder temp;
  RecordFile file("reply.msg", 8);
  struct Case {
    std::string data;
    std::string stored;
  };
  const Case cases[] = {{"ABC", "ABC     "},
                        {"EXACTLY8", "EXACTLY8"},
                        {"TOO LONG BY FAR", "TOO LONG"},
                        {"", "        "},
                        {std::string("\0\xE3", 2), std::string("\0\xE3      ", 8)}};
  std::int64_t record = 1;
  for (const Case& c : cases) file.put(record++, c.data);
  record = 1;
  for (const Case& c : cases) EXPECT_EQ(file.get(record++), c.stored);
  EXPECT_EQ(file.count(), 5);
}

TEST(RecordFile, UnwrittenRecordsReadAsZeros) {
  TempFolder temp;
  RecordFile file("pages.dat", 4);
  EXPECT_EQ(file.count(), 0);
  EXPECT_EQ(file.get(1), zeros(4));
  file.put(3, "CCCC");
  EXPECT_EQ(file.count(), 3);
  EXPECT_EQ(file.get(1), zeros(4));  // a hole
  EXPECT_EQ(file.get(2), zeros(4));
  EXPECT_EQ(file.get(3), "CCCC");
  EXPECT_EQ(file.get(4), zeros(4));  // past the end
  EXPECT_EQ(file.count(), 3);        // reading does not grow the file
  EXPECT_EQ(temp.read("pages.dat"), zeros(8) + "CCCC");
}

TEST(RecordFile, CountsAPartialLastRecordAndReadsIt) {
  TempFolder temp;
  temp.write("ZORAVEL$/MESSAGES.DAT", std::string(300, 'M'));
  RecordFile file("zoravel$/messages.dat", 128);
  EXPECT_EQ(file.count(), 3);
  EXPECT_EQ(file.get(3), std::string(44, 'M') + zeros(84));
  file.put(2, "REPLACED");
  EXPECT_EQ(temp.read("ZORAVEL$/MESSAGES.DAT"),
            std::string(128, 'M') + "REPLACED" + std::string(120, ' ') + std::string(44, 'M'));
}

TEST(RecordFile, KeepsRecordsAcrossOpenings) {
  TempFolder temp;
  {
    RecordFile file("conf.cnt", 16);
    file.put(1, "FIRST");
    file.put(2, "SECOND");
  }
  RecordFile again("CONF.CNT", 16);
  EXPECT_EQ(again.count(), 2);
  EXPECT_EQ(again.get(2), "SECOND          ");
  EXPECT_EQ(temp.names(), (std::vector<std::string>{"conf.cnt"}));
}

TEST(RecordFile, RecordNumbersStartAtOne) {
  TempFolder temp;
  RecordFile file("x.dat", 8);
  for (std::int64_t bad : {std::int64_t{0}, std::int64_t{-1}, INT64_MAX}) {
    EXPECT_THROW(file.get(bad), pc::FileError) << bad;
    EXPECT_THROW(file.put(bad, "X"), pc::FileError) << bad;
  }
  EXPECT_EQ(file.count(), 0);
}

}  // namespace
