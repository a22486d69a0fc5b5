// Fixed-length records read in pieces: any record from any other, the partial last one
// padded with zeros, and the file errors.
#include "pc/files/record_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "pc/files/file_error.h"
#include "support/headless.h"

namespace {

using pc::files::RecordReader;
using testing_support::TempFolder;

std::string errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const pc::FileError& e) {
    return e.name();
  }
  return "none";
}

TEST(RecordReader, RecordsAcrossPiecesAndThePartialLastOne) {
  TempFolder temp;
  temp.write("RECORDS.DAT", "aaaabbbbccccddddee");
  RecordReader records("records.dat", 4, 2);  // the name in any case; two records a piece
  EXPECT_EQ(records.size(), 18u);
  EXPECT_EQ(records.count(), 5);
  EXPECT_EQ(records.record(3), "cccc");
  EXPECT_EQ(records.record(1), "aaaa");
  EXPECT_EQ(records.record(5), std::string("ee\0\0", 4));
  EXPECT_EQ(records.record(4), "dddd");
  std::string record, all;
  while (records.next(record)) all += record;
  EXPECT_EQ(all, std::string("aaaabbbbccccddddee\0\0", 20));
}

TEST(RecordReader, FileErrors) {
  TempFolder temp;
  std::filesystem::create_directory(temp.file("FOLDER"));
  EXPECT_EQ(errorOf([] { RecordReader("NONE.DAT", 4); }), pc::kFileNotFound);
  EXPECT_EQ(errorOf([] { RecordReader("FOLDER", 4); }), pc::kFileNotFound);
  temp.write("CUT.DAT", std::string(16, 'x'));
  RecordReader cut("CUT.DAT", 4, 1);
  std::filesystem::resize_file(temp.file("CUT.DAT"), 4);  // cut short while open
  EXPECT_EQ(cut.record(1), "xxxx");
  EXPECT_EQ(errorOf([&] { cut.record(3); }), pc::kInputPastEnd);
}

}  // namespace
