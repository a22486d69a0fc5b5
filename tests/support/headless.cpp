#include "support/headless.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "pc/text/cp437.h"

namespace fs = std::filesystem;

namespace testing_support {

HeadlessMachine::HeadlessMachine() : machine_(display, keys, clock, tones, programs, printer) {}

TempFolder::TempFolder() {
  std::random_device rd;
  path_ = fs::temp_directory_path() /
          ("zoravel-test-" + std::to_string(rd()) + "-" +
           std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(path_);
  previous_ = fs::current_path();
  fs::current_path(path_);
  // The mail a test's reader keeps, and its filters, stay beside the folder, for this
  // test alone: never in the user's own data folder, never in another test's.
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data) previousData_ = data;
  ::setenv("XDG_DATA_HOME", dataFolder().c_str(), 1);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
  fs::remove_all(dataFolder(), ec);
  if (previousData_)
    ::setenv("XDG_DATA_HOME", previousData_->c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

std::string TempFolder::dataFolder() const {
  return path_.string() + "-data";
}

void TempFolder::write(const std::string& name, const std::string& content) const {
  fs::create_directories((path_ / name).parent_path());
  std::ofstream(path_ / name, std::ios::binary) << content;
}

std::string TempFolder::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool isLockFile(const std::string& name) {
  return name.starts_with('.') && name.ends_with(".lock");
}

std::vector<std::string> TempFolder::names(const std::string& subdir) const {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(path_ / subdir, ec)) {
    std::string name = e.path().filename().string();
    if (!isLockFile(name)) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string rowText(const pc::Screen& screen, int row, int col, int length) {
  return pc::cp437ToUtf8(screen.text(row, col, length));
}

std::string trimmedRow(const pc::Screen& screen, int row) {
  std::string t = screen.rowText(row);
  t.erase(t.find_last_not_of(' ') + 1);
  return pc::cp437ToUtf8(t);
}

::testing::AssertionResult TextAt(const pc::Screen& screen, int row, int col,
                                  const std::string& expected, int foreground, int background) {
  // Count glyphs, not bytes, of the expected UTF-8 text.
  int glyphs = 0;
  for (unsigned char c : expected)
    if ((c & 0xC0) != 0x80) ++glyphs;
  std::string shown = rowText(screen, row, col, glyphs);
  if (shown != expected)
    return ::testing::AssertionFailure() << "row " << row << " col " << col << " shows \"" << shown
                                         << "\", expected \"" << expected << "\"";
  return CellsAre(screen, row, col, col + glyphs - 1, -1, foreground, background);
}

::testing::AssertionResult CellsAre(const pc::Screen& screen, int row, int first, int last,
                                    int code, int foreground, int background) {
  for (int c = first; c <= last; ++c) {
    if (code >= 0 && screen.charAt(row, c) != code)
      return ::testing::AssertionFailure() << "row " << row << " col " << c << " holds code "
                                           << int(screen.charAt(row, c)) << ", expected " << code;
    if (foreground >= 0 && screen.foregroundAt(row, c) != foreground)
      return ::testing::AssertionFailure()
             << "row " << row << " col " << c << " foreground " << screen.foregroundAt(row, c)
             << ", expected " << foreground;
    if (background >= 0 && screen.backgroundAt(row, c) != (background & 7))
      return ::testing::AssertionFailure()
             << "row " << row << " col " << c << " background " << screen.backgroundAt(row, c)
             << ", expected " << (background & 7);
  }
  return ::testing::AssertionSuccess();
}

void requireCorpus(const std::string& path) {
  if (fs::exists(path)) return;
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string_view(ci) == "true")
    throw std::runtime_error("the corpus is needed under CI and is not there: " + path);
  throw std::runtime_error("corpus missing: " + path);
}

std::string corpusPath(const std::string& relative) {
  fs::path from = fs::path(ZORAVEL_CORPUS_DIR) / relative;
  requireCorpus(from.string());
  fs::path to = fs::current_path() / from.filename();
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
  return to.string();
}

}  // namespace testing_support
