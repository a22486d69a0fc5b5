/*
 * Writes a new ZIP archive from contents held in memory and turns libzip's errors into the names a
 * FileError carries. Nothing reaches the archive's path until the closing step; a failure before
 * that discards the handle and the pending entries.
 */
#include "pc/archive.h"

#include <zip.h>

#include <cerrno>
#include <memory>

namespace pc::archive {
namespace {

struct ZipCloser {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

std::string errorNameFor(int systemError) {
  switch (systemError) {
    case ENOSPC:
    case EDQUOT:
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
  if (zip_error_code_zip(error) == ZIP_ER_NOENT) return kFileNotFound;
  int system = zip_error_code_system(error);
  // The system code is an errno only for errors of the ZIP_ET_SYS type.
  if (zip_error_system_type(error) == ZIP_ET_SYS && system != 0) return errorNameFor(system);
  return kArchiveError;
}

std::string openErrorName(int zipErrorCode) {
  zip_error_t error;
  // For a system error this takes the current errno, so nothing that changes errno may come
  // between the failed open and here.
  zip_error_init_with_code(&error, zipErrorCode);
  std::string name = errorNameFor(&error);
  zip_error_fini(&error);
  return name;
}

// Closing writes the archive to a temporary file beside it and renames that over the
// archive; on failure libzip removes its temporary and the original stays as it was.
void closeOrThrow(ZipHandle& zip, const std::string& archivePath) {
  if (zip_close(zip.get()) != 0) {
    std::string name = errorNameFor(zip_get_error(zip.get()));
    throw FileError(name, archivePath);
  }
  // A successful zip_close has freed the handle; discarding it again would be a double free.
  zip.release();
}

}  // namespace

void create(const std::string& archivePath,
            const std::vector<std::pair<std::string, std::string>>& entries) {
  int errorCode = 0;
  ZipHandle zip(zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode));
  if (!zip) throw FileError(openErrorName(errorCode), archivePath);
  for (const auto& [name, contents] : entries) {
    // The last argument, 0, leaves the buffer with the caller: libzip reads it at the close, so
    // `entries` must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(zip.get(), contents.data(), contents.size(), 0);
    if (source == nullptr ||
        zip_file_add(zip.get(), name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS) < 0) {
      // The archive owns the source only once zip_file_add succeeds.
      zip_source_free(source);
      throw FileError(kArchiveError, archivePath);
    }
  }
  closeOrThrow(zip, archivePath);
}

}  // namespace pc::archive
