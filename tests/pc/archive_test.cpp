#include "pc/archive/archive.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing_support::TempFolder;

// An entry as a hostile or foreign archiver may write it: any name, Unix mode bits.
struct RawEntry {
  std::string name;
  std::string data;
  std::uint32_t unixMode = 0;  // 0: no Unix attributes
  bool stored = false;
};

void buildZip(const std::string& path, const std::vector<RawEntry>& entries) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const auto& entry : entries) {
    zip_source_t* source = zip_source_buffer(zip, entry.data.data(), entry.data.size(), 0);
    zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0) << entry.name;
    if (entry.unixMode != 0)
      zip_file_set_external_attributes(zip, index, 0, ZIP_OPSYS_UNIX, entry.unixMode << 16);
    if (entry.stored) zip_set_file_compression(zip, index, ZIP_CM_STORE, 0);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

bool unzipAccepts(const std::string& archive) {
  return std::system(("unzip -tqq '" + archive + "' >/dev/null 2>&1").c_str()) == 0;
}

std::string unzipped(const std::string& archive, const std::string& entry) {
  return commandOutput("unzip -p '" + archive + "' '" + entry + "'");
}

std::vector<std::string> entryNames(const std::string& archive) {
  std::vector<std::string> names;
  std::istringstream lines(commandOutput("unzip -Z1 '" + archive + "'"));
  for (std::string line; std::getline(lines, line);) names.push_back(line);
  return names;
}

struct Progress {
  std::vector<std::string> lines;
  pc::archive::ProgressLine sink() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
  std::string all() const {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
  }
};

std::time_t localTime(int year, int month, int day, int hour, int minute) {
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_isdst = -1;
  return std::mktime(&when);
}

std::time_t modificationTime(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mtime;
}

void setModificationTime(const std::string& path, std::time_t when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string incompressible(std::size_t size) {
  std::string data(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : data) {
    state = state * 1103515245 + 12345;
    c = static_cast<char>(state >> 24);
  }
  return data;
}

// Writes that take a file past `bytes` fail as they would on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

// --- create ---

TEST(ArchiveCreate, WritesAnArchiveTheArchiverAcceptsAndExtractReadsBack) {
  TempFolder temp;
  std::string binary = incompressible(200000);
  pc::archive::create(temp.file("T.QWK"),
                      {{"CONTROL.DAT", "BBS\r\n"}, {"MESSAGES.DAT", binary}, {"EMPTY", ""}});
  EXPECT_TRUE(unzipAccepts(temp.file("T.QWK")));
  EXPECT_EQ(unzipped(temp.file("T.QWK"), "CONTROL.DAT"), "BBS\r\n");

  Progress progress;
  auto names = pc::archive::extract(temp.file("T.QWK"), temp.file("WORK"), progress.sink());
  EXPECT_THAT(names, ElementsAre("CONTROL.DAT", "MESSAGES.DAT", "EMPTY"));
  EXPECT_EQ(temp.read("WORK/MESSAGES.DAT"), binary);
  EXPECT_EQ(temp.read("WORK/CONTROL.DAT"), "BBS\r\n");
  EXPECT_THAT(temp.names("WORK"), ElementsAre("CONTROL.DAT", "EMPTY", "MESSAGES.DAT"));
  EXPECT_THAT(progress.lines.front(), HasSubstr("T.QWK"));
  EXPECT_THAT(progress.all(), HasSubstr("  Extracting: MESSAGES.DAT\n"));
}

TEST(ArchiveCreate, WithoutEntriesWritesAnEmptyArchive) {
  TempFolder temp;
  pc::archive::create(temp.file("E.ZIP"), {});
  EXPECT_EQ(fs::file_size(temp.file("E.ZIP")), 22u);
  Progress progress;
  EXPECT_TRUE(pc::archive::extract(temp.file("E.ZIP"), temp.file("W"), progress.sink()).empty());
  EXPECT_THAT(progress.all(), Not(HasSubstr("not an archive")));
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

// --- extract ---

TEST(ArchiveExtract, OverwritesFilesWhoseNamesDifferOnlyInCase) {
  TempFolder temp;
  temp.write("WORK/control.dat", "old");
  temp.write("WORK/Sub/keep", "x");
  buildZip(temp.file("P.QWK"), {{"CONTROL.DAT", "new"}, {"SUB\\NOTE.TXT", "note"}});
  Progress progress;
  auto names = pc::archive::extract(temp.file("P.QWK"), temp.file("WORK"), progress.sink());
  EXPECT_THAT(names, ElementsAre("control.dat", "Sub/NOTE.TXT"));
  EXPECT_THAT(temp.names("WORK"), ElementsAre("Sub", "control.dat"));
  EXPECT_EQ(temp.read("WORK/control.dat"), "new");
  EXPECT_EQ(temp.read("WORK/Sub/NOTE.TXT"), "note");
}

TEST(ArchiveExtract, LaterEntryOfTheSameNameInOtherCaseWins) {
  TempFolder temp;
  buildZip(temp.file("P.QWK"), {{"A.TXT", "first"}, {"a.txt", "second"}});
  Progress progress;
  auto names = pc::archive::extract(temp.file("P.QWK"), temp.file("WORK"), progress.sink());
  EXPECT_THAT(names, ElementsAre("A.TXT"));
  EXPECT_THAT(temp.names("WORK"), ElementsAre("A.TXT"));
  EXPECT_EQ(temp.read("WORK/A.TXT"), "second");
}

TEST(ArchiveExtract, RefusesEntriesThatWouldLandOutsideTheDirectory) {
  struct Case {
    RawEntry entry;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {{"../x", "evil"}, "  Refused: ../x (path outside the work directory)"},
      {{"sub/../../x", "evil"}, "  Refused: sub/../../x (path outside the work directory)"},
      {{"..\\x", "evil"}, "  Refused: ../x (path outside the work directory)"},
      {{"ABSOLUTE", "evil"}, "  Refused: ABSOLUTE (path outside the work directory)"},
      {{"C:\\x", "evil"}, "  Refused: C:/x (path outside the work directory)"},
      {{"x", "/etc/passwd", S_IFLNK | 0777}, "  Refused: x (a link)"},
      {{"link/x", "evil"}, "  Refused: link/x (path outside the work directory)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.name);
    TempFolder temp;
    RawEntry entry = c.entry;
    std::string refusal = c.refusal;
    if (entry.name == "ABSOLUTE") {
      entry.name = temp.file("outside/x");
      refusal.replace(refusal.find("ABSOLUTE"), 8, entry.name);
    }
    temp.write("outside/.keep", "");
    fs::create_directories(temp.file("base/WORK"));
    fs::create_directory_symlink(temp.file("outside"), temp.file("base/WORK/link"));
    buildZip(temp.file("P.QWK"), {entry, {"GOOD.TXT", "good"}});
    Progress progress;
    auto names = pc::archive::extract(temp.file("P.QWK"), temp.file("base/WORK"), progress.sink());
    EXPECT_THAT(progress.lines, testing::Contains(refusal));
    EXPECT_THAT(names, ElementsAre("GOOD.TXT"));
    EXPECT_THAT(temp.names("base"), ElementsAre("WORK"));
    EXPECT_THAT(temp.names("outside"), ElementsAre(".keep"));
    EXPECT_THAT(temp.names("base/WORK"), ElementsAre("GOOD.TXT", "link"));
  }
}

TEST(ArchiveExtract, CreatesTheDirectoriesTheArchiveHolds) {
  TempFolder temp;
  buildZip(temp.file("P.ZIP"), {{"DOCS/", "", S_IFDIR | 0755}, {"DOCS/A/B.TXT", "b"}});
  Progress progress;
  auto names = pc::archive::extract(temp.file("P.ZIP"), temp.file("W"), progress.sink());
  EXPECT_THAT(names, ElementsAre("DOCS/A/B.TXT"));
  EXPECT_TRUE(fs::is_directory(temp.file("W/DOCS")));
  EXPECT_EQ(temp.read("W/DOCS/A/B.TXT"), "b");
}

TEST(ArchiveExtract, ANonArchiveOrMissingFileIsReportedAndNothingExtracted) {
  struct Case {
    std::string content;  // empty: no file at all
    std::string message;
  };
  for (const auto& c :
       std::vector<Case>{{"just some text\r\n", "is not an archive"}, {"", "is not found"}}) {
    TempFolder temp;
    if (!c.content.empty()) temp.write("P.QWK", c.content);
    Progress progress;
    auto names = pc::archive::extract(temp.file("P.QWK"), temp.file("W"), progress.sink());
    EXPECT_TRUE(names.empty());
    EXPECT_THAT(progress.all(), HasSubstr(c.message));
    EXPECT_THAT(progress.all(), HasSubstr("nothing extracted"));
    EXPECT_TRUE(temp.names("W").empty());
  }
}

TEST(ArchiveExtract, ADamagedEntryIsReportedAndLeavesNoFile) {
  TempFolder temp;
  buildZip(temp.file("P.ZIP"),
           {{"DATA", std::string(5000, 'a') + incompressible(5000)}, {"NEXT", "next"}});
  std::string bytes = temp.read("P.ZIP");
  bytes[30 + 4 + 200] ^= 0x55;  // inside DATA's compressed bytes, after the local header
  temp.write("P.ZIP", bytes);
  Progress progress;
  auto names = pc::archive::extract(temp.file("P.ZIP"), temp.file("W"), progress.sink());
  EXPECT_THAT(progress.lines, testing::Contains("  Failed: DATA (damaged)"));
  EXPECT_THAT(names, ElementsAre("NEXT"));
  EXPECT_THAT(temp.names("W"), ElementsAre("NEXT"));
}

// Each entry as libzip itself inflates it, by its stored name.
std::vector<std::pair<std::string, std::string>> libzipEntries(const std::string& archive) {
  std::vector<std::pair<std::string, std::string>> entries;
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (zip == nullptr) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(zip, i, 0, &st);
    std::string data(st.size, '\0');
    zip_file_t* file = zip_fopen_index(zip, i, 0);
    if (file == nullptr) continue;
    zip_int64_t got = zip_fread(file, data.data(), data.size());
    zip_fclose(file);
    if (got == static_cast<zip_int64_t>(st.size)) entries.emplace_back(st.name, data);
  }
  zip_discard(zip);
  return entries;
}

// A packet's body as a board writes it: 128-byte records of headers and text, far past
// the reading chunk, with an incompressible stretch and an entry stored as it is.
std::string generatedMessages() {
  std::string body;
  for (int i = 0; i < 4000; ++i) {
    std::string record = " " + std::to_string(i) + " ALL            SYSOP   Subject " +
                         std::to_string(i * 7919 % 1000);
    record.resize(128, ' ');
    body += record + "Line of text number " + std::to_string(i) + std::string(90, '.') + "\xe3";
  }
  return body + incompressible(300 << 10);
}

// The unpacking inflates entries its own way: the files it writes hold exactly what
// libzip reads from the same archives, real packets and a generated one alike.
TEST(ArchiveExtract, UnpackedBytesEqualLibzipsOnRealAndGeneratedPackets) {
  TempFolder temp;
  buildZip(temp.file("GEN.QWK"), {{"CONTROL.DAT", "BOARD\r\n"},
                                  {"MESSAGES.DAT", generatedMessages()},
                                  {"EMPTY.NDX", ""},
                                  {"STORED.TXT", incompressible(70 << 10), 0, true}});
  std::vector<std::string> packets = {temp.file("GEN.QWK")};
  for (const char* corpus :
       {"qwknet/MULTICNF.QWK", "qwknet/ANSI_DEMO.QWK", "vision-3-bbs/vision3/VISION3.QWK",
        "sharpqwkreader-tbytecreator/HISPAMSX.qwk"})
    packets.push_back(testing_support::corpusPath(corpus));
  for (const auto& packet : packets) {
    SCOPED_TRACE(packet);
    auto expected = libzipEntries(packet);
    ASSERT_FALSE(expected.empty());
    fs::path dir = temp.file("W-" + fs::path(packet).filename().string());
    Progress progress;
    pc::archive::extract(packet, dir.string(), progress.sink());
    for (const auto& [name, data] : expected)
      EXPECT_TRUE(temp.read(fs::relative(dir / name, temp.file("")).string()) == data) << name;
  }
}

std::uint32_t littleAt(const std::string& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

void setLittle32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// An entry is written only when it inflates to exactly the size, packed size and check
// value it records: one that gives fewer or more bytes, other bytes, or is cut short is
// "damaged" and leaves no file, however many pieces into it the fault lies.
TEST(ArchiveExtract, AnEntryNotInflatingToWhatItRecordsIsDamagedAndLeavesNoFile) {
  // DATA's central record is the last, its 4-byte name just before the 22-byte end record:
  // check value at 16, packed size at 20, size at 24, its local header's place at 42.
  struct Fields {
    std::size_t central, checkValue, packed, size, data;
  };
  auto fieldsOf = [](const std::string& bytes) {
    Fields f{};
    f.central = bytes.size() - 22 - 4 - 46;
    f.checkValue = f.central + 16;
    f.packed = f.central + 20;
    f.size = f.central + 24;
    std::size_t local = littleAt(bytes, f.central + 42, 4);
    f.data = local + 30 + littleAt(bytes, local + 26, 2) + littleAt(bytes, local + 28, 2);
    return f;
  };
  auto add = [](std::string& bytes, std::size_t at, std::int64_t change) {
    setLittle32(bytes, at, static_cast<std::uint32_t>(littleAt(bytes, at, 4) + change));
  };
  struct Case {
    std::string what;
    std::function<void(std::string&, const Fields&)> change;
  };
  const std::vector<Case> cases = {
      {"size a byte smaller", [&](std::string& b, const Fields& f) { add(b, f.size, -1); }},
      {"size a byte larger", [&](std::string& b, const Fields& f) { add(b, f.size, 1); }},
      {"packed size larger", [&](std::string& b, const Fields& f) { add(b, f.packed, 40); }},
      {"cut short halfway",
       [&](std::string& b, const Fields& f) {
         add(b, f.packed, -static_cast<std::int64_t>(littleAt(b, f.packed, 4) / 2));
       }},
      {"check value", [&](std::string& b, const Fields& f) { add(b, f.checkValue, 1); }},
      {"a byte changed halfway",
       [](std::string& b, const Fields& f) { b[f.data + littleAt(b, f.packed, 4) / 2] ^= 0x55; }},
  };
  const std::string data = generatedMessages();  // many pieces
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    buildZip(temp.file("P.ZIP"), {{"NEXT", "next"}, {"DATA", data}});
    std::string bytes = temp.read("P.ZIP");
    c.change(bytes, fieldsOf(bytes));
    temp.write("P.ZIP", bytes);
    Progress progress;
    auto names = pc::archive::extract(temp.file("P.ZIP"), temp.file("W"), progress.sink());
    EXPECT_THAT(progress.lines, testing::Contains("  Failed: DATA (damaged)"));
    EXPECT_THAT(names, ElementsAre("NEXT"));
    EXPECT_THAT(temp.names("W"), ElementsAre("NEXT"));
  }
}

TEST(ArchiveExtract, EntriesThatExpandTooFarAreStopped) {
  struct Case {
    std::string what;
    pc::archive::ExtractLimits limits;
    std::string line;
    std::vector<std::string> kept;
  };
  pc::archive::ExtractLimits ratioLimit;
  ratioLimit.ratioCheckFrom = 256 << 10;
  ratioLimit.maxRatio = 50;
  pc::archive::ExtractLimits totalLimit;
  totalLimit.maxTotalBytes = (1 << 20) + 1000;
  const std::vector<Case> cases = {
      {"ratio", ratioLimit, "  Refused: ZEROS (larger than an entry may be)", {"A", "B"}},
      {"total", totalLimit, "  Stopped: ZEROS (the archive expands beyond the size limit)", {"A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    buildZip(temp.file("B.ZIP"), {{"A", "a"}, {"ZEROS", std::string(2 << 20, '\0')}, {"B", "b"}});
    Progress progress;
    auto names =
        pc::archive::extract(temp.file("B.ZIP"), temp.file("W"), progress.sink(), c.limits);
    EXPECT_THAT(progress.lines, testing::Contains(c.line));
    EXPECT_EQ(names, c.kept);
    EXPECT_EQ(temp.names("W"), c.kept);
  }
}

// A big file that its packed size accounts for comes whole, past the bounds of a
// packet's files of old; what would leave less than a tenth of the free disk is not begun.
TEST(ArchiveExtract, ABigEntryComesWholeWhereTheDiskHasRoom) {
  TempFolder temp;
  const std::string big = incompressible(3 << 20);
  buildZip(temp.file("B.ZIP"), {{"A", "a"}, {"BIG", big}});
  pc::archive::ExtractLimits limits;
  limits.ratioCheckFrom = 1 << 20;
  limits.maxRatio = 2;
  limits.freeBytes = std::uint64_t{4} << 20;
  Progress progress;
  auto names = pc::archive::extract(temp.file("B.ZIP"), temp.file("W"), progress.sink(), limits);
  EXPECT_THAT(names, ElementsAre("A", "BIG"));
  EXPECT_EQ(temp.read("W/BIG"), big);

  limits.freeBytes = std::uint64_t{3} << 20;
  Progress tight;
  try {
    pc::archive::extract(temp.file("B.ZIP"), temp.file("V"), tight.sink(), limits);
    ADD_FAILURE() << "no error";
  } catch (const pc::FileError& e) {
    EXPECT_EQ(e.name(), pc::kDiskFull);
    EXPECT_THAT(e.path(), HasSubstr("BIG"));
  }
  EXPECT_THAT(tight.lines, testing::Contains("  Failed: BIG (Disk full)"));
  EXPECT_THAT(temp.names("V"), ElementsAre("A"));
}

// Past the size limit the write fails; the rest of the packet would not fit either, so
// the unpacking stops with the error's name, not with files silently missing.
TEST(ArchiveExtract, AFullDiskStopsTheUnpackingWithDiskFull) {
  TempFolder temp;
  buildZip(temp.file("F.ZIP"), {{"CONTROL.DAT", "c"}, {"MESSAGES.DAT", incompressible(300000)}});
  Progress progress;
  FileSizeLimit limit(100000);
  try {
    pc::archive::extract(temp.file("F.ZIP"), temp.file("W"), progress.sink());
    ADD_FAILURE() << "no error";
  } catch (const pc::FileError& e) {
    EXPECT_EQ(e.name(), pc::kDiskFull);
    EXPECT_THAT(e.path(), HasSubstr("MESSAGES.DAT"));
  }
  EXPECT_THAT(progress.lines, testing::Contains("  Failed: MESSAGES.DAT (Disk full)"));
  EXPECT_THAT(temp.names("W"), ElementsAre("CONTROL.DAT"));
}

TEST(ArchiveExtract, ANameTooLongForTheFileSystemIsReportedAsSuch) {
  TempFolder temp;
  const std::string longName(300, 'n');
  buildZip(temp.file("L.ZIP"), {{longName, "x"}, {longName + "/INSIDE", "y"}, {"NEXT", "z"}});
  Progress progress;
  auto names = pc::archive::extract(temp.file("L.ZIP"), temp.file("W"), progress.sink());
  EXPECT_THAT(progress.lines,
              testing::Contains("  Failed: " + longName + " (name too long for the file system)"));
  EXPECT_THAT(progress.lines, testing::Contains("  Refused: " + longName +
                                                "/INSIDE (name too long for the file system)"));
  EXPECT_THAT(names, ElementsAre("NEXT"));
}

TEST(ArchiveExtract, AnArchiveOfMoreEntriesThanTheLimitIsRefusedWithOneLine) {
  TempFolder temp;
  std::vector<RawEntry> entries;
  for (int i = 0; i < 11; ++i) entries.push_back({"F" + std::to_string(i), "x"});
  buildZip(temp.file("M.ZIP"), entries);
  pc::archive::ExtractLimits limits;
  limits.maxEntries = 10;
  Progress progress;
  try {
    pc::archive::extract(temp.file("M.ZIP"), temp.file("W"), progress.sink(), limits);
    ADD_FAILURE() << "no error";
  } catch (const pc::FileError& e) {
    EXPECT_EQ(e.name(), pc::kTooManyEntries);
  }
  EXPECT_THAT(progress.lines, testing::Contains(HasSubstr("holds 11 files, more than 10")));
  EXPECT_TRUE(temp.names("W").empty());
  limits.maxEntries = 11;
  EXPECT_EQ(
      pc::archive::extract(temp.file("M.ZIP"), temp.file("W"), progress.sink(), limits).size(),
      11u);
}

// --- add and move ---

TEST(ArchiveAdd, AddsNewFilesInCapitalsAndReplacesEntriesIgnoringCase) {
  TempFolder temp;
  pc::archive::create(temp.file("P.QWK"), {{"head.lst", "old"}, {"CONTROL.DAT", "c"}});
  temp.write("W/HEAD.LST", "new head");
  temp.write("W/ndx.lst", "index");
  pc::archive::add(temp.file("P.QWK"), {temp.file("W/HEAD.LST"), temp.file("W/ndx.lst")}, true);
  EXPECT_TRUE(unzipAccepts(temp.file("P.QWK")));
  EXPECT_THAT(entryNames(temp.file("P.QWK")), ElementsAre("head.lst", "CONTROL.DAT", "NDX.LST"));
  EXPECT_EQ(unzipped(temp.file("P.QWK"), "head.lst"), "new head");
  EXPECT_EQ(unzipped(temp.file("P.QWK"), "NDX.LST"), "index");
}

TEST(ArchiveAdd, KeepsTheArchiveDateOnlyWhenAsked) {
  for (bool keepDate : {true, false}) {
    SCOPED_TRACE(keepDate);
    TempFolder temp;
    pc::archive::create(temp.file("P.QWK"), {{"CONTROL.DAT", "c"}});
    std::time_t old = localTime(1996, 5, 4, 10, 30);
    setModificationTime(temp.file("P.QWK"), old);
    temp.write("HEAD.LST", "h");
    pc::archive::add(temp.file("P.QWK"), {temp.file("HEAD.LST")}, keepDate);
    EXPECT_EQ(modificationTime(temp.file("P.QWK")) == old, keepDate);
    EXPECT_EQ(unzipped(temp.file("P.QWK"), "HEAD.LST"), "h");
  }
}

TEST(ArchiveAdd, TheUpdatedArchiveKeepsItsPermissionsAndNothingElseIsLeft) {
  TempFolder temp;
  pc::archive::create(temp.file("P.QWK"), {{"CONTROL.DAT", "c"}});
  std::filesystem::permissions(temp.file("P.QWK"), std::filesystem::perms(0640));
  temp.write("HEAD.LST", "h");
  auto namesBefore = temp.names();
  pc::archive::add(temp.file("P.QWK"), {temp.file("HEAD.LST")}, true);
  EXPECT_EQ(std::filesystem::status(temp.file("P.QWK")).permissions(),
            std::filesystem::perms(0640));
  EXPECT_EQ(temp.names(), namesBefore);
  EXPECT_EQ(unzipped(temp.file("P.QWK"), "HEAD.LST"), "h");
}

TEST(ArchiveAdd, CreatesAMissingArchive) {
  TempFolder temp;
  temp.write("a.txt", "a");
  pc::archive::add(temp.file("NEW.ZIP"), {temp.file("a.txt")}, true);
  EXPECT_TRUE(unzipAccepts(temp.file("NEW.ZIP")));
  EXPECT_THAT(entryNames(temp.file("NEW.ZIP")), ElementsAre("A.TXT"));
}

// How an update can fail: the archive must stay byte for byte and no temporary remain.
struct Failure {
  std::string what;
  std::string archiveContent;  // empty: a real archive
  std::string file;            // the file to add
  std::string error;
  bool diskFull = false;
};

const std::vector<Failure>& updateFailures() {
  static const std::vector<Failure> failures = {
      {"missing file", "", "MISSING.TXT", pc::kFileNotFound},
      {"not an archive", "plain text, not an archive\r\n", "R.MSG", pc::kArchiveError},
      {"disk full", "", "R.MSG", pc::kDiskFull, true},
  };
  return failures;
}

void prepareFailure(const TempFolder& temp, const Failure& failure) {
  if (failure.archiveContent.empty())
    pc::archive::create(temp.file("P.REP"), {{"OLD.MSG", incompressible(3000)}});
  else
    temp.write("P.REP", failure.archiveContent);
  temp.write("R.MSG", incompressible(256 << 10));
}

TEST(ArchiveAdd, AFailedAddLeavesTheArchiveAsItWas) {
  for (const auto& failure : updateFailures()) {
    SCOPED_TRACE(failure.what);
    TempFolder temp;
    prepareFailure(temp, failure);
    std::string before = temp.read("P.REP");
    auto namesBefore = temp.names();
    try {
      std::optional<FileSizeLimit> limit;
      if (failure.diskFull) limit.emplace(64 << 10);
      pc::archive::add(temp.file("P.REP"), {temp.file(failure.file)}, true);
      ADD_FAILURE() << "no error";
    } catch (const pc::FileError& error) {
      EXPECT_EQ(error.name(), failure.error);
    }
    EXPECT_EQ(temp.read("P.REP"), before);
    EXPECT_EQ(temp.names(), namesBefore);
  }
}

// A process number that has surely ended: a child's, once it has been waited for.
int endedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

bool holdsUpdateTemporary(const TempFolder& temp) {
  for (const std::string& name : temp.names())
    if (name.find(".QWK.zv") != std::string::npos) return true;
  return false;
}

TEST(ArchiveTemporaries, AnUpdateKilledPartWayLeavesItsTemporaryTheNextCleanRemoves) {
  TempFolder temp;
  pc::archive::create(temp.file("P.QWK"), {{"CONTROL.DAT", "c"}});
  std::string packet = temp.read("P.QWK");
  temp.write("HEAD.LST", incompressible(48 << 20));
  pid_t child = fork();
  if (child == 0) {
    pc::archive::add(temp.file("P.QWK"), {temp.file("HEAD.LST")}, true);
    _exit(0);
  }
  int status = 0;
  while (!holdsUpdateTemporary(temp) && waitpid(child, &status, WNOHANG) == 0)
    std::this_thread::yield();
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the update ended before it could be killed";
  ASSERT_TRUE(holdsUpdateTemporary(temp));
  pc::archive::removeStaleTemporaries(temp.path().string());
  EXPECT_THAT(temp.names(), ElementsAre("HEAD.LST", "P.QWK"));
  EXPECT_EQ(temp.read("P.QWK"), packet);
}

TEST(ArchiveTemporaries, OnlyOurOwnTemporariesOfEndedWritersGo) {
  TempFolder temp;
  std::string ended = std::to_string(endedProcess());
  std::string own = std::to_string(getpid());
  temp.write("precious", "precious");
  struct Case {
    std::string name;
    bool removed;
  };
  const std::vector<Case> cases = {
      {"P.QWK.zv" + ended + "-0", true},
      {"p.rep.zv" + ended + "-12", true},
      {"P.QWK.zv1-0", false},  // a writer that still runs
      {"P.QWK.zv" + own + "-0", false},
      {"P.QWK.zv" + ended + "-0x", false},
      {"P.QWK.zv" + ended, false},
      {"P.QWK.zv-0", false},
      {".zv" + ended + "-0", false},
      {"P.QWK.tmp", false},
      {"P.QWK.ABC123", false},
  };
  for (const Case& c : cases) temp.write(c.name, "x");
  fs::create_symlink(temp.file("precious"), temp.file("L.QWK.zv" + ended + "-0"));
  fs::create_directory(temp.file("D.QWK.zv" + ended + "-0"));
  pc::archive::removeStaleTemporaries(temp.path().string());
  for (const Case& c : cases) EXPECT_EQ(!fs::exists(temp.file(c.name)), c.removed) << c.name;
  EXPECT_TRUE(fs::is_symlink(temp.file("L.QWK.zv" + ended + "-0")));
  EXPECT_TRUE(fs::is_directory(temp.file("D.QWK.zv" + ended + "-0")));
  EXPECT_EQ(temp.read("precious"), "precious");
}

TEST(ArchiveTemporaries, AnotherUsersFileIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  TempFolder temp;
  std::string name = "P.QWK.zv" + std::to_string(endedProcess()) + "-0";
  temp.write(name, "theirs");
  ASSERT_EQ(chown(temp.file(name).c_str(), 4321, 4321), 0);
  pc::archive::removeStaleTemporaries(temp.path().string());
  EXPECT_TRUE(fs::exists(temp.file(name)));
}

TEST(ArchiveMove, DeletesTheFileOnlyOnceTheArchiveHoldsIt) {
  TempFolder temp;
  temp.write("W/P.msg", "reply blocks");
  pc::archive::move(temp.file("P.rep"), temp.file("W/P.msg"));
  EXPECT_FALSE(fs::exists(temp.file("W/P.msg")));
  EXPECT_TRUE(unzipAccepts(temp.file("P.rep")));
  EXPECT_EQ(unzipped(temp.file("P.rep"), "P.MSG"), "reply blocks");

  temp.write("W/P.msg", "second run");
  pc::archive::move(temp.file("P.rep"), temp.file("W/P.msg"));
  EXPECT_THAT(entryNames(temp.file("P.rep")), ElementsAre("P.MSG"));
  EXPECT_EQ(unzipped(temp.file("P.rep"), "P.MSG"), "second run");
}

TEST(ArchiveMove, AFailedMoveKeepsTheFile) {
  for (const auto& failure : updateFailures()) {
    if (failure.file == "MISSING.TXT") continue;
    SCOPED_TRACE(failure.what);
    TempFolder temp;
    prepareFailure(temp, failure);
    std::string reply = temp.read("R.MSG");
    std::string before = temp.read("P.REP");
    try {
      std::optional<FileSizeLimit> limit;
      if (failure.diskFull) limit.emplace(64 << 10);
      pc::archive::move(temp.file("P.REP"), temp.file("R.MSG"));
      ADD_FAILURE() << "no error";
    } catch (const pc::FileError& error) {
      EXPECT_EQ(error.name(), failure.error);
    }
    EXPECT_EQ(temp.read("R.MSG"), reply);
    EXPECT_EQ(temp.read("P.REP"), before);
    EXPECT_THAT(temp.names(), ElementsAre("P.REP", "R.MSG"));
  }
}

// --- listing ---

TEST(ArchiveListing, ShowsOneFixedColumnLinePerEntryAndASummary) {
  TempFolder temp;
  buildZip(temp.file("F.000"), {{"HELLO.TXT", "hello", 0, true},
                                {"BLANKS.TXT", std::string(1000, ' ')},
                                {"A LONG NAME.DOC", ""}});
  {
    int error = 0;
    zip_t* zip = zip_open(temp.file("F.000").c_str(), 0, &error);
    for (zip_uint64_t i = 0; i < 3; ++i)
      zip_file_set_mtime(zip, i, localTime(1994, 3, 7, 13, 5), 0);
    ASSERT_EQ(zip_close(zip), 0);
  }
  auto lines = pc::archive::listing(temp.file("F.000"));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_THAT(lines[0], HasSubstr("F.000"));
  EXPECT_EQ(lines[2], "  Length  Method      Size  Ratio  Date      Time   CRC-32    Name");
  EXPECT_EQ(lines[4], "       5  Stored         5     0%  03-07-94  13:05  3610a686  HELLO.TXT");
  EXPECT_EQ(lines[5].substr(0, 17), "    1000  Deflate");
  EXPECT_EQ(lines[5].substr(28, 24), "  99%  03-07-94  13:05  ");
  EXPECT_EQ(lines[5].substr(62), "BLANKS.TXT");
  EXPECT_EQ(lines[6].substr(0, 17), "       0  Stored ");
  EXPECT_EQ(lines[6].substr(62), "A LONG NAME.DOC");
  EXPECT_EQ(lines[8].substr(0, 8), "    1005");
  EXPECT_EQ(lines[8].substr(62), "3 files");
}

TEST(ArchiveListing, ANonArchiveGivesOneLineSayingSo) {
  TempFolder temp;
  temp.write("F.000", "MZ not a zip");
  EXPECT_THAT(pc::archive::listing(temp.file("F.000")),
              ElementsAre(temp.file("F.000") + " is not an archive."));
}

// --- the job's process ---

// What the program's children run, by their names (a job not yet waited for keeps its
// name even once it has ended).
std::vector<std::string> childrenRunning() {
  std::vector<std::string> names;
  std::ifstream children("/proc/self/task/" + std::to_string(gettid()) + "/children");
  for (int pid = 0; children >> pid;) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    names.push_back(name);
  }
  return names;
}

// The job starts afresh from the job program, not as a copy of this program: its memory
// is its own, and libzip's stack is all it adds.
TEST(ArchiveJob, RunsInTheJobProgramStartedForIt) {
  TempFolder temp;
  buildZip(temp.file("J.ZIP"), {{"../OUT", "x"}, {"A", "a"}});
  std::vector<std::string> running;
  auto names = pc::archive::extract(temp.file("J.ZIP"), temp.file("W"), [&](std::string_view) {
    if (running.empty()) running = childrenRunning();
  });
  EXPECT_THAT(names, ElementsAre("A"));
  EXPECT_THAT(running, ElementsAre("archive-job"));
}

}  // namespace
