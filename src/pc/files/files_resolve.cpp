// Finding a file the way the PC would: letter case does not matter, and a long name can
// be reached by the 8.3 alias the directory listing shows for it.
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "pc/files/dos_names.h"
#include "pc/files/files.h"
#include "pc/files/files_posix.h"
#include "pc/text/ascii_text.h"

namespace pc::files {

namespace {

bool isPresent(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> findInDirectory(const std::string& dir, const std::string& name) {
  std::vector<std::string> names = sortedNames(dir);
  for (const std::string& real : names)
    if (equalsIgnoringCase(real, name)) return real;
  // Every alias that differs from its name in more than case carries a "~".
  if (name.find('~') == std::string::npos) return std::nullopt;
  std::vector<std::string> shortNames = shortNamesFor(names);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (equalsIgnoringCase(shortNames[i], name)) return names[i];
  return std::nullopt;
}

std::vector<std::string> splitParts(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

}  // namespace

std::string resolve(const std::string& path) {
  std::string wanted = path;
  std::replace(wanted.begin(), wanted.end(), '\\', '/');
  // A path that is there as written resolves to itself: one look instead of one a part.
  if (isPresent(wanted)) return wanted;
  std::vector<std::string> parts = splitParts(wanted);
  std::string out;
  bool missing = false;  // below a part that does not exist, the rest stays as written
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    std::string dir = i == 0 ? "." : (out.empty() ? "/" : out);
    std::string candidate = i == 0 ? part : out + "/" + part;
    bool special = part.empty() || part == "." || part == "..";
    if (!special && !missing && !isPresent(candidate)) {
      std::optional<std::string> found = findInDirectory(dir, part);
      if (found)
        part = *found;
      else
        missing = true;
    }
    out = i == 0 ? part : out + "/" + part;
  }
  return out;
}

std::vector<DirEntry> listDirectory(const std::string& dir) {
  std::string real = resolve(dir);
  std::string opened = real.empty() ? "." : real;
  struct stat st {};
  if (::stat(opened.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw FileError(kPathNotFound, real);
  std::vector<std::string> names = sortedNames(opened);
  std::vector<std::string> shortNames = shortNamesFor(names);
  std::vector<DirEntry> entries;
  entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    DirEntry entry;
    entry.realName = names[i];
    entry.shortName = shortNames[i];
    std::string full = joinPath(opened, names[i]);
    if (::stat(full.c_str(), &st) == 0 || ::lstat(full.c_str(), &st) == 0) {
      entry.directory = S_ISDIR(st.st_mode);
      entry.size = entry.directory ? 0 : static_cast<std::uint64_t>(st.st_size);
      entry.mtime = static_cast<std::int64_t>(st.st_mtime);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace pc::files
