#include "reader/timbral/index/head_list_reader.h"

#include <algorithm>

#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "reader/shared/workfiles/index_files.h"

namespace reader {

namespace {

std::string openedPath(const std::string& path) {
  if (!pc::files::exists(path)) pc::files::writeAll(path, {});
  return pc::files::resolve(path);
}

}  // namespace

HeadListReader::HeadListReader(const std::string& path, std::size_t recordsPerRead)
    : path_(openedPath(path)),
      records_(path_, head::kRecordLength, std::max<std::size_t>(1, recordsPerRead)),
      count_(static_cast<std::int64_t>(records_.size() / head::kRecordLength)) {}

std::string_view HeadListReader::record(std::int64_t n) {
  if (n < 1 || n > count_) throw pc::FileError(pc::kInputPastEnd, path_);
  return records_.record(n);
}

}  // namespace reader
