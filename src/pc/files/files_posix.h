// What the file operations share below the public calls: errno turned into the PC's error
// names, an owned descriptor, and a directory's names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/files/file_error.h"

namespace pc::files {

inline constexpr const char* kBadRecordNumber = "Bad record number";
inline constexpr const char* kBadRecordLength = "Bad record length";
inline constexpr const char* kDeviceIoError = "Device I/O error";
inline constexpr const char* kTooManyFiles = "Too many files";
inline constexpr const char* kBadFileName = "Bad file name";
inline constexpr const char* kAccessError = "Path/File access error";
inline constexpr const char* kCopiedOntoItself = "File cannot be copied onto itself";

// The error a failed call on `path` reports; a missing file in a missing directory is
// "Path not found", as on the PC.
FileError errorFor(int err, const std::string& path);
[[noreturn]] void fail(int err, const std::string& path);

// The mode open() would give a new file; the umask can only be read by setting it.
unsigned newFileMode();

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release();

 private:
  int fd_;
};

// Where a call reaches a file: through the descriptor of the held folder it stands
// directly in (then `name` is its last part), else by its path from the current folder.
struct At {
  int dir;
  std::string name;
};
At locate(const std::string& path);  // `path` already resolved
// Creates a new file beside `at` for writing, named as `at` (or, kTagOnly, by the tag
// alone: a name of any length fits) with `tag`, the process number, "-" and a count
// added: never an existing name, never through a link. Returns its descriptor and sets
// `temporary` to the name to use with `at.dir`; -1 and errno on failure.
enum class BesideName { kAfterName, kTagOnly };
int createBeside(const At& at, const std::string& tag, std::string& temporary,
                 BesideName naming = BesideName::kAfterName);
// The process number in those names: this process's own, unless it works for another
// (an archive job's process for the program that started it), whose end says when what
// they left is stale.
void nameTemporariesAfter(int pid);

// The folders held open (files_held.cpp), as an archive job's program is handed them: the
// descriptor it inherits, the folder's path and the current folder it was held from.
struct HeldFolder {
  int fd;
  std::uint64_t fromDevice;
  std::uint64_t fromInode;
  std::string path;
};
std::vector<HeldFolder> heldFolderList();
void holdAsHanded(const HeldFolder& folder);

// Opens `path` (already resolved; through its held folder) or throws the PC's error for it.
int openOrFail(const std::string& path, int flags, int mode = 0666);
void writeFully(int fd, const char* data, std::size_t size, const std::string& path);
// Reads up to `size` bytes from `offset`; fewer only at the end of the file. A failing
// read throws the PC's error for `path`.
std::size_t readFrom(int fd, std::uint64_t offset, char* into, std::size_t size,
                     const std::string& path);

// The names in `dir` apart from "." and "..", in byte order; none when it cannot be read.
std::vector<std::string> sortedNames(const std::string& dir);
std::string joinPath(const std::string& dir, const std::string& name);

}  // namespace pc::files
