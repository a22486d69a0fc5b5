#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "pc/files/files.h"
#include "support/headless.h"

namespace {

namespace files = pc::files;
using testing_support::TempFolder;
using Names = std::set<std::string>;

void setLocalTime(const std::string& path, int year, int month, int day, int hour, int minute) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::string trimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// What the reader does with a listing written to a file: keep the lines that begin with
// neither a blank nor ".", cut the name from columns 1-8 and the extension from 10-12.
std::vector<std::string> keptLines(const std::vector<std::string>& lines) {
  std::vector<std::string> kept;
  for (const std::string& line : lines)
    if (!line.empty() && line[0] != ' ' && line[0] != '.') kept.push_back(line);
  return kept;
}

std::vector<std::string> listedNames(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : keptLines(lines)) {
    std::string cell = line.substr(0, 12);
    std::string ext = cell.size() > 9 ? trimRight(cell.substr(9)) : "";
    names.push_back(trimRight(cell.substr(0, 8)) + (ext.empty() ? "" : "." + ext));
  }
  return names;
}

class DirListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file("synchronet-mail.qwk", 12345, 1994, 1, 22, 22, 4);
    file("DEMO.QWK", 0, 2001, 7, 4, 0, 5);
    file("readme", 7, 1999, 12, 31, 9, 30);
    file("notes.txt", 1234567, 2024, 2, 29, 12, 15);
    file("demo2.qw1", 3, 2010, 5, 6, 7, 8);
    file("a.zip", 1, 2010, 5, 6, 7, 8);
    files::makeDirectory("pkt/sub");
    setLocalTime(temp.file("pkt/sub"), 2020, 10, 11, 23, 59);
  }
  void file(const std::string& name, std::size_t size, int y, int mo, int d, int h, int mi) {
    temp.write("pkt/" + name, std::string(size, 'x'));
    setLocalTime(temp.file("pkt/" + name), y, mo, d, h, mi);
  }
  // The real names the listed names lead back to.
  Names readBack(const std::vector<std::string>& lines) {
    Names real;
    for (const std::string& name : listedNames(lines)) {
      std::string path = files::resolve("pkt/" + name);
      EXPECT_TRUE(files::exists(path)) << name;
      real.insert(path.substr(4));
    }
    return real;
  }
  TempFolder temp;
};

TEST_F(DirListingTest, LinesKeepThePcColumns) {
  std::vector<std::string> lines = files::dirListing("PKT", "*.*");
  ASSERT_GE(lines.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i][0], ' ') << lines[i];
  EXPECT_EQ(lines[2], " Directory of " + std::filesystem::canonical(temp.path() / "pkt").string());
  std::vector<std::string> body(lines.begin() + 3, lines.end());
  const std::vector<std::string> expected = {
      "",
      lines[4],  // "." and ".." carry the directories' own dates
      lines[5],
      "A        ZIP             1 05-06-10   7:08a",
      "DEMO     QWK             0 07-04-01  12:05a",
      "DEMO2    QW1             3 05-06-10   7:08a",
      "NOTES    TXT     1,234,567 02-29-24  12:15p",
      "README                   7 12-31-99   9:30a",
      "SUB          <DIR>         10-11-20  11:59p",
      "SYNCHR~1 QWK        12,345 01-22-94  10:04p",
      "        9 file(s)      1,246,923 bytes",
      lines.back(),
  };
  EXPECT_EQ(body, expected);
  EXPECT_EQ(lines[4].substr(0, 27), ".            <DIR>         ");
  EXPECT_EQ(lines[5].substr(0, 27), "..           <DIR>         ");
  EXPECT_EQ(lines.back().substr(32), " bytes free") << lines.back();
  EXPECT_EQ(lines.back()[0], ' ');
}

TEST_F(DirListingTest, ReadingTheListingBackGivesExactlyTheMatchingFiles) {
  struct Case {
    const char* pattern;
    Names files;
  };
  const Case cases[] = {
      {"*.?w?", {"DEMO.QWK", "demo2.qw1", "synchronet-mail.qwk"}},
      {"*.*",
       {"DEMO.QWK", "a.zip", "demo2.qw1", "notes.txt", "readme", "sub", "synchronet-mail.qwk"}},
      {"*.TXT", {"notes.txt"}},
      {"synchr~1.qwk", {"synchronet-mail.qwk"}},
      {"demo*.*", {"DEMO.QWK", "demo2.qw1"}},
      {"*.lst", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(readBack(files::dirListing("pkt", c.pattern)), c.files) << c.pattern;
}

TEST_F(DirListingTest, NothingFoundIsSaidInEitherPlace) {
  for (const char* dir : {"pkt", "nowhere"}) {
    std::vector<std::string> indented = files::dirListing(dir, "*.lst");
    EXPECT_EQ(indented.back(), " File not found");
    EXPECT_TRUE(keptLines(indented).empty());
    std::vector<std::string> dosForm =
        files::dirListing(dir, "*.lst", files::NotFoundLine::kInColumnOne);
    EXPECT_EQ(keptLines(dosForm), std::vector<std::string>{"File not found"});
  }
}

}  // namespace
