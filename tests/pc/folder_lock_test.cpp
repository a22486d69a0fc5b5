// The folder lock as two runs meet it: the second is refused and told who holds it, a
// killed holder frees it at once, and nothing planted at the lock's name is followed.
#include "pc/files/folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pc/files/file_error.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using pc::files::FolderLock;
using testing_support::TempFolder;

// Another process holding the lock at `path` until it is killed.
class OtherHolder {
 public:
  // Forks a child that takes the lock and reports the result as one byte through a pipe. The
  // parent's read waits for that byte, so once the constructor returns, holding() is settled and a
  // test needs no delay.
  explicit OtherHolder(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      FolderLock lock(path);
      char held = lock.held() ? 'y' : 'n';
      if (::write(ready[1], &held, 1) != 1) ::_exit(1);
      // The child stays here until it is killed. If it returned, it would go on running the tests
      // as a second copy of the parent.
      for (;;) ::pause();
    }
    ::close(ready[1]);
    // The parent has closed its own write end, so if the child dies without reporting, the read
    // returns 0 instead of waiting forever, and holding_ stays false.
    char held = 'n';
    holding_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
    ::close(ready[0]);
  }
  ~OtherHolder() { kill(); }
  void kill() {
    // Makes a second call harmless, as when the destructor follows an explicit kill. It also keeps
    // -1 from reaching ::kill, where it means every process we may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // The child has been waited for by now, so its files are closed and the lock is free when this
    // returns.
    pid_ = -1;
  }
  bool holding() const { return holding_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

TEST(FolderLock, ASecondTakerIsRefusedAndToldWhoHoldsItUntilTheHolderIsKilled) {
  TempFolder folder;
  std::string path = (folder.path() / ".lock").string();
  OtherHolder other(path);
  ASSERT_TRUE(other.holding());

  // A refusal is a normal result, read through held() and holder(), and not an exception.
  FolderLock refused(path);
  EXPECT_FALSE(refused.held());
  EXPECT_EQ(refused.holder(), other.pid());

  other.kill();
  FolderLock taken(path);
  EXPECT_TRUE(taken.held());
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(FolderLock, ALockLetGoIsFreeForTheNextRun) {
  TempFolder folder;
  std::string path = (folder.path() / ".lock").string();
  { FolderLock first(path); }
  // Takes the lock from another process, since a check within the same one might not show a lock
  // that is still held.
  OtherHolder next(path);
  EXPECT_TRUE(next.holding());
}

TEST(FolderLock, NothingButARegularFileOfTheUserIsTakenAsTheLock) {
  TempFolder folder;
  fs::path target = folder.path() / "target";
  folder.write("target", "keep");
  struct Planted {
    const char* what;
    void (*plant)(const fs::path& at, const fs::path& target);
  };
  const Planted planted[] = {
      {"a link to a file",
       [](const fs::path& at, const fs::path& t) { fs::create_symlink(t, at); }},
      {"a link to nowhere",
       [](const fs::path& at, const fs::path& t) { fs::create_symlink(t.string() + "-x", at); }},
      {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
      {"a pipe", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); }},
  };
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.what);
    // The index gives each case a name of its own, from .lock-0 to .lock-3, so nothing has to be
    // cleaned up between them.
    fs::path at = folder.path() / (std::string(".lock-") + std::to_string(&p - planted));
    p.plant(at, target);
    EXPECT_THROW(FolderLock{at.string()}, pc::FileError);
    EXPECT_EQ(testing_support::fileText(target), "keep");
    // Opening a dangling link with plain O_CREAT would create the file it points to.
    EXPECT_FALSE(fs::exists(target.string() + "-x"));
  }
}

}  // namespace
