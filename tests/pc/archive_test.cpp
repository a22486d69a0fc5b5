#include "pc/archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/headless.h"

namespace {

using testing_support::TempFolder;

bool unzipAccepts(const std::string& archive) {
  std::string command = "unzip -tqq '" + archive + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string unzipped(const std::string& archive, const std::string& entry) {
  std::string command = "unzip -p '" + archive + "' '" + entry + "'";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST(ArchiveCreate, WritesAnArchiveTheArchiverAccepts) {
  TempFolder temp;
  std::string binary(3000, '\0');
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
  pc::archive::create(temp.file("T.QWK"),
                      {{"CONTROL.DAT", "BBS\r\n"}, {"MESSAGES.DAT", binary}, {"EMPTY", ""}});
  EXPECT_TRUE(unzipAccepts(temp.file("T.QWK")));
  EXPECT_EQ(unzipped(temp.file("T.QWK"), "CONTROL.DAT"), "BBS\r\n");
  EXPECT_EQ(unzipped(temp.file("T.QWK"), "MESSAGES.DAT"), binary);
}

TEST(ArchiveCreate, UnwritablePlaceIsAFileError) {
  TempFolder temp;
  try {
    pc::archive::create(temp.file("no/such/dir/T.QWK"), {{"A", "a"}});
    FAIL() << "no error";
  } catch (const pc::FileError& error) {
    EXPECT_EQ(error.name(), pc::kPathNotFound);
  }
}

}  // namespace
