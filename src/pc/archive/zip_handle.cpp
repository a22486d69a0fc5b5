#include "pc/archive/zip_handle.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "pc/archive/archive.h"
#include "pc/archive/zip_file_source.h"

namespace pc::archive::detail {

Opened openArchive(const std::string& path, int flags) {
  Opened opened;
  errno = 0;
  if (flags & ZIP_RDONLY)
    opened.zip.reset(zip_open(path.c_str(), flags, &opened.errorCode));
  else
    opened.zip.reset(openZipFileForUpdate(path, flags, opened.errorCode));
  return opened;
}

std::string errorNameForErrno(int systemError) {
  switch (systemError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ENOENT:
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    default:
      return kArchiveError;
  }
}

std::string errorNameFor(zip_error_t* error) {
  int code = zip_error_code_zip(error);
  if (code == ZIP_ER_NOENT) return kFileNotFound;
  if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
    return errorNameForErrno(zip_error_code_system(error));
  return kArchiveError;
}

std::string errorNameForCode(int zipErrorCode) {
  zip_error_t error;
  zip_error_init_with_code(&error, zipErrorCode);
  std::string name = errorNameFor(&error);
  zip_error_fini(&error);
  return name;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

std::string existingCaseVariant(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path wanted(path);
  if (fs::exists(fs::symlink_status(wanted, error)) || !wanted.has_filename()) return path;
  fs::path parent = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  std::string name = wanted.filename().string();
  for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
    std::string candidate = it->path().filename().string();
    if (equalIgnoringCase(candidate, name)) return (wanted.parent_path() / candidate).string();
  }
  return path;
}

}  // namespace pc::archive::detail
