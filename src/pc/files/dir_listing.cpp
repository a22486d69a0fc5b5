// The DIR command's listing, laid out in the PC's fixed columns, because the reader cuts
// names, extensions and times out of those columns.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "pc/files/dos_names.h"
#include "pc/files/files.h"
#include "pc/files/files_posix.h"

namespace pc::files {

namespace {

constexpr const char* kNothingFound = "File not found";

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char line[256];
  std::snprintf(line, sizeof line, pattern, args...);
  return line;
}

std::string withThousands(std::uint64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// "mm-dd-yy", two blanks, and the time as "hh:mma" / "hh:mmp": the last 6 characters.
std::string dateAndTime(std::int64_t mtime) {
  std::time_t when = static_cast<std::time_t>(mtime);
  std::tm local{};
  localtime_r(&when, &local);
  int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  return format("%02d-%02d-%02d  %2d:%02d%c", local.tm_mon + 1, local.tm_mday, local.tm_year % 100,
                hour, local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
}

std::string entryLine(const DirEntry& entry) {
  NameParts parts = splitName(entry.shortName);
  std::string base(parts.base), ext(parts.ext);
  std::string sizeField = entry.directory ? " <DIR>        " : withThousands(entry.size);
  return format("%-8s %-3s%14s ", base.c_str(), ext.c_str(), sizeField.c_str()) +
         dateAndTime(entry.mtime);
}

std::string absoluteForm(const std::string& dir) {
  char buffer[PATH_MAX];
  if (::realpath(dir.c_str(), buffer)) return buffer;
  return dir;
}

std::vector<std::string> headingLines(const std::string& dir) {
  struct stat st {};
  ::stat(dir.c_str(), &st);
  unsigned serial = static_cast<unsigned>(st.st_dev);
  return {" Volume in drive C has no label",
          format(" Volume Serial Number is %04X-%04X", (serial >> 16) & 0xFFFF, serial & 0xFFFF),
          " Directory of " + absoluteForm(dir), ""};
}

DirEntry dotEntry(const std::string& name, const std::string& path) {
  DirEntry entry;
  entry.shortName = entry.realName = name;
  entry.directory = true;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) entry.mtime = static_cast<std::int64_t>(st.st_mtime);
  return entry;
}

std::vector<DirEntry> matchingEntries(const std::string& dir, const std::string& pattern) {
  std::vector<DirEntry> matched;
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return matched;
  for (const char* dot : {".", ".."})
    if (wildcardMatch(pattern, dot)) matched.push_back(dotEntry(dot, joinPath(dir, dot)));
  std::vector<DirEntry> entries = listDirectory(dir);
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.shortName < b.shortName; });
  for (DirEntry& entry : entries)
    if (wildcardMatch(pattern, entry.shortName)) matched.push_back(std::move(entry));
  return matched;
}

std::uint64_t bytesFree(const std::string& dir) {
  struct statvfs vfs {};
  if (::statvfs(dir.c_str(), &vfs) != 0) return 0;
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace

std::vector<std::string> dirListing(const std::string& dir, const std::string& pattern,
                                    NotFoundLine notFound) {
  std::string real = resolve(dir.empty() ? "." : dir);
  std::vector<std::string> lines = headingLines(real);
  std::vector<DirEntry> entries = matchingEntries(real, pattern);
  if (entries.empty()) {
    lines.push_back(notFound == NotFoundLine::kIndented ? std::string(" ") + kNothingFound
                                                        : std::string(kNothingFound));
    return lines;
  }
  std::uint64_t total = 0;
  for (const DirEntry& entry : entries) {
    lines.push_back(entryLine(entry));
    total += entry.size;
  }
  lines.push_back(format("%9zu file(s)%15s bytes", entries.size(), withThousands(total).c_str()));
  lines.push_back(format("%32s bytes free", withThousands(bytesFree(real)).c_str()));
  return lines;
}

}  // namespace pc::files
