/*
 * Lets libzip read an archive and write its replacement to a temporary beside it, which takes the
 * old name only on commit. libzip drives it all through callback(), which gets the FileSource as
 * its state and a command that picks the helper to run. Reading uses `in` and writing uses `out`,
 * so the old archive stays readable while the new one grows. Writing starts with begin and ends
 * with commit or rollback; the free command deletes the state.
 */
#include "pc/archive/zip_file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/archive/archive_temporary.h"
#include "pc/files/files_posix.h"

namespace pc::archive::detail {

namespace {

struct FileSource {
  std::string path;
  zip_error_t error;
  int in = -1;   // the archive as it is, while libzip reads it
  int out = -1;  // the new archive, while libzip writes it
  files::At at;  // the archive, through its held folder when there is one
  std::string outName;

  // Members are initialised in the order they are declared, so `path` must stay above `at`, which
  // is worked out from it.
  explicit FileSource(std::string p) : path(std::move(p)), at(files::locate(path)) {
    zip_error_init(&error);
  }

  // If `out` is still open, neither commit nor rollback has run, so the unfinished file is
  // removed.
  ~FileSource() {
    if (in >= 0) ::close(in);
    if (out >= 0) {
      ::close(out);
      ::unlinkat(at.dir, outName.c_str(), 0);
    }
    zip_error_fini(&error);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Records errno as it stands, so it must be called before anything else can change it.
  zip_int64_t fail(int zipError) {
    zip_error_set(&error, zipError, errno);
    return -1;
  }
};

zip_int64_t statArchive(FileSource& s, void* data, zip_uint64_t length) {
  // The macro gives null and sets the error when `length` is too small for the structure.
  auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &s.error);
  if (st == nullptr) return -1;
  struct stat info {};
  // libzip takes a read error of ENOENT as an archive still to be created.
  if (::stat(s.path.c_str(), &info) != 0) return s.fail(ZIP_ER_READ);
  zip_stat_init(st);
  st->size = static_cast<zip_uint64_t>(info.st_size);
  st->mtime = info.st_mtime;
  st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
  return sizeof(zip_stat_t);
}

// May give fewer bytes than asked for; 0 means the end of the archive. A read interrupted by a
// signal is tried again.
zip_int64_t readArchive(FileSource& s, void* data, zip_uint64_t length) {
  ssize_t n;
  do {
    n = ::read(s.in, data, length);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? s.fail(ZIP_ER_READ) : n;
}

// Seeking and telling work alike on the archive read and on the new one written.
zip_int64_t seekOn(FileSource& s, int fd, void* data, zip_uint64_t length) {
  auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &s.error);
  if (args == nullptr) return -1;
  // libzip expects 0 for a seek that worked, not the new offset; it asks for that through tellOn.
  return ::lseek(fd, args->offset, args->whence) < 0 ? s.fail(ZIP_ER_SEEK) : 0;
}

zip_int64_t tellOn(FileSource& s, int fd) {
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  return at < 0 ? s.fail(ZIP_ER_TELL) : at;
}

// The new archive beside the old one, readable by whoever could read the old one.
zip_int64_t beginWrite(FileSource& s) {
  struct stat info {};
  // The new file takes the old one's permission bits, or newFileMode() when there is no old one to
  // ask.
  bool existed = ::stat(s.path.c_str(), &info) == 0;
  s.out = files::createBeside(s.at, std::string(kTemporaryTag), s.outName);
  if (s.out < 0) return s.fail(ZIP_ER_TMPOPEN);
  ::fchmod(s.out, existed ? info.st_mode & 07777 : files::newFileMode());
  return 0;
}

zip_int64_t writeOut(FileSource& s, const void* data, zip_uint64_t length) {
  const char* bytes = static_cast<const char*>(data);
  zip_uint64_t done = 0;
  // A write may take only part of the data: if 4096 of 10000 bytes go out, the next round sends
  // the other 5904 from there.
  while (done < length) {
    ssize_t n = ::write(s.out, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return s.fail(ZIP_ER_WRITE);
    done += static_cast<zip_uint64_t>(n);
  }
  return static_cast<zip_int64_t>(done);
}

// Closes the new file, then renames it over the archive or removes it. A failed close also stops
// the rename, since a write error may show up only then.
zip_int64_t endWrite(FileSource& s, bool keep) {
  int result = ::close(s.out);
  // Cleared at once so that the destructor neither closes the descriptor again nor removes a file
  // already renamed.
  s.out = -1;
  if (keep && result == 0 &&
      ::renameat(s.at.dir, s.outName.c_str(), s.at.dir, s.at.name.c_str()) == 0)
    return 0;
  // unlinkat may change errno, and the error to report is that of the close or the rename.
  int saved = errno;
  ::unlinkat(s.at.dir, s.outName.c_str(), 0);
  if (!keep) return 0;
  errno = saved;
  return s.fail(ZIP_ER_RENAME);
}

// One bit for each command, by which libzip learns that the archive can be written as well as
// read. A command listed here needs its case in callback().
zip_int64_t supported() {
  zip_int64_t commands = 0;
  for (zip_source_cmd_t command :
       {ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
        ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
        ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
        ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE})
    commands |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(command);
  return commands;
}

zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto& s = *static_cast<FileSource*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      s.in = ::open(s.path.c_str(), O_RDONLY | O_CLOEXEC);
      // A missing file gets a code of its own, so libzip can tell it from one that cannot be
      // opened.
      return s.in < 0 ? s.fail(errno == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN) : 0;
    case ZIP_SOURCE_READ:
      return readArchive(s, data, length);
    case ZIP_SOURCE_CLOSE:
      if (s.in >= 0) ::close(s.in);
      s.in = -1;
      return 0;
    case ZIP_SOURCE_STAT:
      return statArchive(s, data, length);
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&s.error, data, length);
    case ZIP_SOURCE_FREE:
      // Nothing may use `s` after this.
      delete &s;
      return 0;
    case ZIP_SOURCE_SEEK:
      return seekOn(s, s.in, data, length);
    case ZIP_SOURCE_TELL:
      return tellOn(s, s.in);
    case ZIP_SOURCE_SUPPORTS:
      return supported();
    case ZIP_SOURCE_BEGIN_WRITE:
      return beginWrite(s);
    case ZIP_SOURCE_WRITE:
      return writeOut(s, data, length);
    case ZIP_SOURCE_SEEK_WRITE:
      return seekOn(s, s.out, data, length);
    case ZIP_SOURCE_TELL_WRITE:
      return tellOn(s, s.out);
    case ZIP_SOURCE_COMMIT_WRITE:
      return endWrite(s, true);
    case ZIP_SOURCE_ROLLBACK_WRITE:
      return endWrite(s, false);
    case ZIP_SOURCE_REMOVE:
      // A file already gone counts as removed.
      return ::unlinkat(s.at.dir, s.at.name.c_str(), 0) == 0 || errno == ENOENT
                 ? 0
                 : s.fail(ZIP_ER_REMOVE);
    default:
      zip_error_set(&s.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

// Returns null and sets `errorCode` on failure; on success `errorCode` is left as it was.
zip_t* openZipFileForUpdate(const std::string& path, int flags, int& errorCode) {
  auto* state = new FileSource(path);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(callback, state, &error);
  if (source == nullptr) {
    // Without a source nothing else owns the state, so it is deleted here.
    delete state;
    errorCode = zip_error_code_zip(&error);
    zip_error_fini(&error);
    return nullptr;
  }
  // On success the archive takes over the source; on failure it stays with this function, which
  // must free it.
  zip_t* zip = zip_open_from_source(source, flags, &error);
  if (zip == nullptr) {
    zip_source_free(source);  // frees the state too
    errorCode = zip_error_code_zip(&error);
  }
  zip_error_fini(&error);
  return zip;
}

}  // namespace pc::archive::detail
