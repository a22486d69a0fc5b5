// Writing archives: a new one from memory, files added, a file moved in.
#include "pc/archive/archive_direct.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "pc/archive/archive_temporary.h"
#include "pc/archive/zip_handle.h"
#include "pc/files/files_posix.h"

namespace pc::archive::direct {
namespace {

using detail::errorNameFor;
using detail::errorNameForCode;
using detail::errorNameForErrno;
using detail::ZipHandle;

// libzip writes the archive to a temporary file beside it and renames that over the
// archive only when everything is written; on failure it removes the temporary.
void closeOrThrow(ZipHandle& zip, const std::string& archivePath) {
  if (zip_close(zip.get()) != 0)
    throw FileError(errorNameFor(zip_get_error(zip.get())), archivePath);
  zip.release();
}

ZipHandle openForUpdate(const std::string& archivePath, int flags) {
  auto opened = detail::openArchive(archivePath, flags);
  if (!opened.zip) throw FileError(errorNameForCode(opened.errorCode), archivePath);
  return std::move(opened.zip);
}

// An archive without entries: libzip writes nothing for one, so its end record is
// written by hand, beside the target first and renamed over it.
void writeEmptyArchive(const std::string& archivePath) {
  static constexpr std::array<char, 22> kEndRecord{'P', 'K', 5, 6};
  files::At at = files::locate(archivePath);
  std::string temp;
  int fd = files::createBeside(at, std::string(detail::kTemporaryTag), temp);
  if (fd < 0) throw FileError(errorNameForErrno(errno), archivePath);
  bool written =
      write(fd, kEndRecord.data(), kEndRecord.size()) == static_cast<ssize_t>(kEndRecord.size());
  int error = written ? 0 : (errno != 0 ? errno : ENOSPC);
  fchmod(fd, 0644);
  if (close(fd) != 0 && written) error = errno;
  if (error == 0 && renameat(at.dir, temp.c_str(), at.dir, at.name.c_str()) != 0) error = errno;
  if (error != 0) {
    unlinkat(at.dir, temp.c_str(), 0);
    throw FileError(errorNameForErrno(error), archivePath);
  }
}

std::string entryNameFor(const std::string& file) {
  std::string name = std::filesystem::path(file).filename().string();
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

// Opens a file to be packed: a regular file, never a link (whose target could be anything
// of the user's, sent away in a reply packet). -1 with errno set otherwise.
int openToPack(const std::string& path) {
  files::At at = files::locate(path);
  int fd = openat(at.dir, at.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd);
    errno = ENOENT;
    return -1;
  }
  if (fd < 0 && errno == ELOOP) errno = ENOENT;
  return fd;
}

// Every file must be a readable regular file before the archive is touched.
std::vector<std::string> existingFiles(const std::vector<std::string>& files) {
  std::vector<std::string> found;
  for (const auto& file : files) {
    std::string path = detail::existingCaseVariant(file);
    int fd = openToPack(path);
    if (fd < 0) throw FileError(errno == ENOENT ? kFileNotFound : errorNameForErrno(errno), file);
    close(fd);
    found.push_back(path);
  }
  return found;
}

// The file's contents as libzip reads them when the archive is written, through the
// descriptor opened now.
zip_source_t* packedSource(zip_t* zip, const std::string& file) {
  int fd = openToPack(file);
  FILE* stream = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (stream == nullptr) {
    if (fd >= 0) close(fd);
    throw FileError(kFileNotFound, file);
  }
  zip_source_t* source = zip_source_filep(zip, stream, 0, -1);
  if (source == nullptr) {
    fclose(stream);
    throw FileError(errorNameFor(zip_get_error(zip)), file);
  }
  return source;
}

// `quick` deflates at the fastest level instead of libzip's default (its best).
void addFile(zip_t* zip, const std::string& file, const std::string& archivePath,
             bool quick = false) {
  std::string name = entryNameFor(file);
  zip_source_t* source = packedSource(zip, file);
  zip_int64_t index = zip_name_locate(zip, name.c_str(), ZIP_FL_NOCASE);
  bool added = false;
  if (index >= 0) {
    added = zip_file_replace(zip, static_cast<zip_uint64_t>(index), source, 0) == 0;
  } else {
    index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_GUESS);
    added = index >= 0;
  }
  if (!added) {
    zip_source_free(source);
    throw FileError(kArchiveError, archivePath);
  }
  if (quick &&
      zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) != 0)
    throw FileError(kArchiveError, archivePath);
}

// The archive as written holds the entry whole: read back before the original goes.
bool holdsEntryOfSize(const std::string& archivePath, const std::string& name, std::uint64_t size) {
  auto opened = detail::openArchive(archivePath, ZIP_RDONLY | ZIP_CHECKCONS);
  if (!opened.zip) return false;
  zip_stat_t info;
  zip_stat_init(&info);
  return zip_stat(opened.zip.get(), name.c_str(), ZIP_FL_NOCASE, &info) == 0 &&
         (info.valid & ZIP_STAT_SIZE) && info.size == size;
}

}  // namespace

void create(const std::string& archivePath,
            const std::vector<std::pair<std::string, std::string>>& entries) {
  if (entries.empty()) return writeEmptyArchive(archivePath);
  ZipHandle zip = openForUpdate(archivePath, ZIP_CREATE | ZIP_TRUNCATE);
  for (const auto& [name, contents] : entries) {
    zip_source_t* source = zip_source_buffer(zip.get(), contents.data(), contents.size(), 0);
    if (source == nullptr ||
        zip_file_add(zip.get(), name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS) < 0) {
      zip_source_free(source);
      throw FileError(kArchiveError, archivePath);
    }
  }
  closeOrThrow(zip, archivePath);
}

void add(const std::string& archivePath, const std::vector<std::string>& files, bool keepDate) {
  std::vector<std::string> sources = existingFiles(files);
  std::string target = detail::existingCaseVariant(archivePath);
  struct stat before {};
  bool existed = stat(target.c_str(), &before) == 0;
  ZipHandle zip = openForUpdate(target, ZIP_CREATE);
  for (const auto& file : sources) addFile(zip.get(), file, target);
  closeOrThrow(zip, target);
  // The date is a courtesy: the update itself has succeeded whatever happens here.
  if (keepDate && existed) {
    std::array<timespec, 2> times{before.st_atim, before.st_mtim};
    files::At at = files::locate(target);
    utimensat(at.dir, at.name.c_str(), times.data(), AT_SYMLINK_NOFOLLOW);
  }
}

void addQuickly(const std::string& archivePath, const std::vector<std::string>& files) {
  std::vector<std::string> sources = existingFiles(files);
  ZipHandle zip = openForUpdate(archivePath, ZIP_CREATE);
  for (const auto& file : sources) addFile(zip.get(), file, archivePath, true);
  closeOrThrow(zip, archivePath);
}

void move(const std::string& archivePath, const std::string& file) {
  std::string source = detail::existingCaseVariant(file);
  add(archivePath, {source}, false);
  struct stat info {};
  if (stat(source.c_str(), &info) != 0) throw FileError(kFileNotFound, file);
  std::string target = detail::existingCaseVariant(archivePath);
  if (!holdsEntryOfSize(target, entryNameFor(source), static_cast<std::uint64_t>(info.st_size)))
    throw FileError(kArchiveError, target);
  files::At at = files::locate(source);
  if (unlinkat(at.dir, at.name.c_str(), 0) != 0) throw FileError(errorNameForErrno(errno), file);
}

bool removeEntry(const std::string& archivePath, const std::string& name) {
  std::string target = detail::existingCaseVariant(archivePath);
  auto opened = detail::openArchive(target, 0);
  if (!opened.zip) return false;
  ZipHandle zip = std::move(opened.zip);
  zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  zip_int64_t kept = count;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entry = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0);
    if (entry == nullptr || !detail::equalIgnoringCase(entry, name)) continue;
    if (zip_delete(zip.get(), static_cast<zip_uint64_t>(i)) != 0)
      throw FileError(errorNameFor(zip_get_error(zip.get())), target);
    --kept;
  }
  if (kept == count) return false;
  if (kept == 0) {
    // Nothing is left to keep: the archive goes rather than staying as an empty shell.
    zip.reset();
    files::At at = files::locate(target);
    if (unlinkat(at.dir, at.name.c_str(), 0) != 0)
      throw FileError(errorNameForErrno(errno), target);
    return true;
  }
  closeOrThrow(zip, target);
  return true;
}

}  // namespace pc::archive::direct
