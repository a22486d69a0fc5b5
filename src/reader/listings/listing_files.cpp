#include "reader/listings/listing_files.h"

#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {
std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}
}  // namespace

void writeDirectoryListing(const std::string& pattern, const std::string& listingFile) {
  pc::files::writeAll(listingFile,
                      joinLines(pc::files::dirListing(kWorkDirectory, pattern,
                                                      pc::files::NotFoundLine::kInColumnOne)));
}

bool namesAFile(const std::string& line) {
  std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  return line[0] != ' ' && line[0] != '.';
}

std::vector<std::string> copyNamingLines(const std::string& from, const std::string& to) {
  std::vector<std::string> naming;
  pc::files::LineReader file(from);
  while (auto line = file.next())
    if (namesAFile(*line)) naming.push_back(*line);
  pc::files::writeAll(to, joinLines(naming));
  return naming;
}

}  // namespace reader
