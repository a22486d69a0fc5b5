#include "pc/files/files.h"
#include "pc/files/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/headless.h"

namespace {

namespace files = pc::files;
namespace fs = std::filesystem;
using testing_support::TempFolder;
using Names = std::vector<std::string>;

std::string errorName(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const pc::FileError& e) {
    return e.name();
  }
  return "no error";
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp.write("ZORAVEL$/MESSAGES.DAT", "messages");
    temp.write("ZORAVEL$/control.dat", "control");
    temp.write("packets/synchronet-mail.qwk", "packet");
    temp.write("Mixed.txt", "first");
    temp.write("mixed.TXT", "second");
  }
  TempFolder temp;
};

TEST_F(FilesTest, ResolvesEachPartIgnoringCaseAndAliases) {
  struct Case {
    const char* path;
    const char* resolved;
  };
  const Case cases[] = {
      {"zoravel$/messages.dat", "ZORAVEL$/MESSAGES.DAT"},
      {"ZORAVEL$/CONTROL.DAT", "ZORAVEL$/control.dat"},
      {".\\zoravel$\\Control.Dat", "./ZORAVEL$/control.dat"},
      {"packets/SYNCHR~1.QWK", "packets/synchronet-mail.qwk"},
      {"PACKETS\\synchr~1.qwk", "packets/synchronet-mail.qwk"},
      {"packets/SYNCHR~2.QWK", "packets/SYNCHR~2.QWK"},
      {"zoravel$/new.TXT", "ZORAVEL$/new.TXT"},
      {"missing/Zoravel$/file.txt", "missing/Zoravel$/file.txt"},
      {"MIXED.TXT", "Mixed.txt"},  // two candidates: the first in byte order
      {"mixed.TXT", "mixed.TXT"},  // an exact match wins
      {"zoravel$/", "ZORAVEL$/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(files::resolve(c.path), c.resolved) << c.path;
  EXPECT_EQ(files::resolve(temp.file("zoravel$/messages.dat")),
            (temp.path() / "ZORAVEL$/MESSAGES.DAT").string());
}

TEST_F(FilesTest, QueriesIgnoreCase) {
  EXPECT_TRUE(files::exists("zoravel$/Messages.Dat"));
  EXPECT_TRUE(files::exists("packets/synchr~1.qwk"));
  EXPECT_FALSE(files::exists("zoravel$/nothing.dat"));
  EXPECT_TRUE(files::isDirectory("Zoravel$"));
  EXPECT_FALSE(files::isDirectory("zoravel$/messages.dat"));
  EXPECT_EQ(files::size("ZORAVEL$/CONTROL.DAT"), 7u);
  EXPECT_EQ(files::readAll("packets/SYNCHR~1.QWK"), "packet");
}

TEST_F(FilesTest, ErrorsCarryThePcNameAndThePath) {
  struct Case {
    std::function<void()> operation;
    const char* name;
  };
  const Case cases[] = {
      {[] { files::readAll("zoravel$/nothing.dat"); }, pc::kFileNotFound},
      {[] { files::size("nothing"); }, pc::kFileNotFound},
      {[] { files::copyFile("nothing", "copy"); }, pc::kFileNotFound},
      {[] { files::readAll("nodir/file.txt"); }, pc::kPathNotFound},
      {[] { files::writeAll("nodir/file.txt", "x"); }, pc::kPathNotFound},
      {[] { files::replaceAtomically("nodir/file.txt", "x"); }, pc::kPathNotFound},
      {[] { files::RecordFile("nodir/file.dat", 128); }, pc::kPathNotFound},
      {[] { files::writeAll("/dev/full", "x"); }, pc::kDiskFull},
      {[] { files::writeAll("zoravel$", "x"); }, pc::kPermissionDenied},
  };
  for (const Case& c : cases) EXPECT_EQ(errorName(c.operation), c.name);
  try {
    files::readAll("zoravel$/nothing.dat");
  } catch (const pc::FileError& e) {
    EXPECT_EQ(e.path(), "ZORAVEL$/nothing.dat");
    EXPECT_STREQ(e.what(), "File not found: ZORAVEL$/nothing.dat");
  }
}

TEST_F(FilesTest, WritesGoToTheExistingFileWhateverTheCase) {
  std::string bytes("a\0b\xE3\r\n", 6);
  files::writeAll("zoravel$/messages.dat", bytes);
  files::append("Zoravel$/Messages.dat", "tail");
  EXPECT_EQ(temp.names("ZORAVEL$"), (Names{"MESSAGES.DAT", "control.dat"}));
  EXPECT_EQ(temp.read("ZORAVEL$/MESSAGES.DAT"), bytes + "tail");
  files::append("zoravel$/talk.txt", "new");
  EXPECT_EQ(temp.read("ZORAVEL$/talk.txt"), "new");
}

// Written over in place, the file holds only what this writing wrote, however it ends;
// a shorter file grows, and a name in another case is the same file.
TEST_F(FilesTest, AnOutputFileEndsHoldingWhatWasWrittenAndNothingMore) {
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed);
    temp.write("out.txt", std::string(100000, 'o'));
    {
      files::OutputFile out(temp.file("OUT.TXT"));
      out.write("new ");
      out.write("text");
      if (closed) out.close();
    }
    EXPECT_EQ(temp.read("out.txt"), "new text");
  }
  {
    files::OutputFile out(temp.file("short.txt"));
    out.write(std::string(70000, 's'));
    out.close();
  }
  EXPECT_EQ(temp.read("short.txt"), std::string(70000, 's'));
}

TEST_F(FilesTest, ReplaceAtomicallyLeavesOnlyTheNewFile) {
  ::chmod(temp.file("ZORAVEL$/control.dat").c_str(), 0640);
  files::replaceAtomically("zoravel$/CONTROL.DAT", "replaced");
  EXPECT_EQ(temp.read("ZORAVEL$/control.dat"), "replaced");
  EXPECT_EQ(temp.names("ZORAVEL$"), (Names{"MESSAGES.DAT", "control.dat"}));
  EXPECT_EQ(fs::status(temp.file("ZORAVEL$/control.dat")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Caps the size a file may grow to, so a write fails even for a user whom permissions
// do not stop.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved_;
    capped.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCap() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(FilesTest, AFailedReplaceKeepsTheOldFileWhole) {
  std::string failure;
  {
    FileSizeCap cap(4096);
    failure = errorName(
        [] { files::replaceAtomically("ZORAVEL$/control.dat", std::string(10000, 'x')); });
  }
  EXPECT_EQ(failure, pc::kDiskFull);
  EXPECT_EQ(temp.read("ZORAVEL$/control.dat"), "control");
  EXPECT_EQ(temp.names("ZORAVEL$"), (Names{"MESSAGES.DAT", "control.dat"}));
}

TEST_F(FilesTest, RenameNeverReplaces) {
  EXPECT_FALSE(files::renameNoReplace("packets/synchr~1.qwk", "ZORAVEL$/messages.dat"));
  EXPECT_FALSE(files::renameNoReplace("Mixed.txt", "MIXED.TXT"));
  EXPECT_FALSE(files::renameNoReplace("nothing.txt", "other.txt"));
  EXPECT_EQ(temp.read("ZORAVEL$/MESSAGES.DAT"), "messages");
  EXPECT_EQ(temp.read("packets/synchronet-mail.qwk"), "packet");

  EXPECT_TRUE(files::renameNoReplace("packets\\SYNCHR~1.QWK", "zoravel$\\MAIL.ZIP"));
  EXPECT_EQ(temp.read("ZORAVEL$/MAIL.ZIP"), "packet");
  EXPECT_EQ(temp.names("packets"), Names{});
  EXPECT_FALSE(files::renameNoReplace("ZORAVEL$/MAIL.ZIP", "nodir/MAIL.ZIP"));
  EXPECT_TRUE(files::exists("ZORAVEL$/MAIL.ZIP"));
}

TEST_F(FilesTest, RemoveMatchingTakesRealNamesAndAliases) {
  temp.write("work/head.lst", "");
  temp.write("work/NDX.LST", "");
  temp.write("work/conference-list.lst", "");
  temp.write("work/synchronet-mail.qwk", "");
  temp.write("work/keep.txt", "");
  files::makeDirectory("work/dir.lst");
  files::removeMatching("WORK", "*.LST");
  EXPECT_EQ(temp.names("work"), (Names{"dir.lst", "keep.txt", "synchronet-mail.qwk"}));
  files::removeMatching("work", "SYNCHR~1.*");
  EXPECT_EQ(temp.names("work"), (Names{"dir.lst", "keep.txt"}));
  files::removeMatching("work", "*.*");
  EXPECT_EQ(temp.names("work"), (Names{"dir.lst"}));
  files::removeMatching("nodir", "*.*");
}

TEST_F(FilesTest, DirectoryCommandsToleratePcCases) {
  files::makeDirectory("zoravel$");  // exists already
  files::makeDirectory("fresh");
  EXPECT_TRUE(files::isDirectory("FRESH"));
  files::removeEmptyDirectory("Zoravel$");  // not empty: stays
  EXPECT_TRUE(files::isDirectory("ZORAVEL$"));
  files::removeEmptyDirectory("Fresh");
  EXPECT_FALSE(files::exists("fresh"));
  files::removeEmptyDirectory("fresh");
  files::removeFile("nothing.txt");
  files::removeFile("zoravel$/control.DAT");
  EXPECT_EQ(temp.names("ZORAVEL$"), Names{"MESSAGES.DAT"});
  EXPECT_EQ(errorName([] { files::makeDirectory("Mixed.txt"); }), "Path/File access error");
}

TEST_F(FilesTest, RemoveTreeDoesNotFollowLinks) {
  temp.write("tree/a/b/deep.txt", "x");
  temp.write("outside/precious.txt", "keep");
  fs::create_directory_symlink(temp.path() / "outside", temp.path() / "tree/a/link");
  files::removeTree("TREE");
  EXPECT_FALSE(fs::exists(temp.path() / "tree"));
  EXPECT_EQ(temp.read("outside/precious.txt"), "keep");
  files::removeTree("tree");
}

TEST_F(FilesTest, CopyKeepsContentAndDateAndRefusesItself) {
  std::string big(200000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
  temp.write("big.bin", big);
  fs::last_write_time(temp.path() / "big.bin",
                      fs::last_write_time(temp.path() / "big.bin") - std::chrono::hours(48));
  files::copyFile("BIG.BIN", "copy.bin");
  EXPECT_EQ(temp.read("copy.bin"), big);
  EXPECT_EQ(fs::last_write_time(temp.path() / "copy.bin"),
            fs::last_write_time(temp.path() / "big.bin"));
  files::copyFile("big.bin", "ZORAVEL$");
  EXPECT_EQ(temp.read("ZORAVEL$/big.bin"), big);
  EXPECT_EQ(errorName([] { files::copyFile("Mixed.txt", "MIXED.TXT"); }),
            "File cannot be copied onto itself");
  EXPECT_EQ(temp.read("Mixed.txt"), "first");
}

}  // namespace
