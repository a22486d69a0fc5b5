// One run at a time in a folder: a lock on a file of its own there, which the system lets
// go when the process holding it ends, however it ends (a kill included).
#pragma once

#include <string>

namespace pc::files {

// The lock belongs to the process: a process takes each lock file once (a second opening
// of the same file in it would let the lock go when closed). Children do not inherit it.
class FolderLock {
 public:
  // kBriefly: a holder that only renames a file lets go at once; one that holds it for
  // long is not waited for (a second, then the lock is not taken).
  enum class Wait { kNo, kBriefly };

  // Takes the lock on the file at `path`, made (only the user may read it) when missing.
  // Anything at that name but a regular file of the user (a link included) is a
  // pc::FileError; so is a lock that cannot be taken for another reason than its holder.
  explicit FolderLock(const std::string& path, Wait wait = Wait::kNo);
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // When another process holds it: that process's number (0 when the system cannot say).
  long holder() const { return holder_; }

 private:
  int fd_ = -1;
  long holder_ = 0;
};

}  // namespace pc::files
