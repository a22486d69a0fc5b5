/*
 * Turns a program name into an executable path and runs such a path as a child process, blocking
 * until it ends. find() tries the spellings from namesFor() in one directory of
 * searchDirectories() before moving to the next, so directory order outranks spelling.
 * runAndWait() does no searching: it expects a resolved path, lets SpawnSetup describe the child's
 * descriptors and signals, and holds SignalsIgnored until the child is reaped. Nothing is cached
 * between calls, so a changed PATH or environment counts from the next one.
 */
#include "pc/programs/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

extern char** environ;

namespace pc::process {
namespace {

// Directories can pass access(X_OK) too, hence the regular-file test. stat() follows symbolic
// links, so a link to a program counts.
bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The name as given comes first, then its DOS reading if that differs: "HUSHKAV.exe" gives
// "HUSHKAV.exe" and "hushkav", while "nano" gives just itself.
std::vector<std::string> namesFor(const std::string& name) {
  std::vector<std::string> names{name};
  std::string plain = name;
  for (char& c : plain)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const char* extension : {".exe", ".com"}) {
    // The size test keeps a bare ".exe" from shrinking to an empty name.
    if (plain.size() > 4 && plain.compare(plain.size() - 4, 4, extension) == 0)
      plain.resize(plain.size() - 4);
  }
  if (plain != name) names.push_back(plain);
  return names;
}

std::vector<std::string> searchDirectories(const std::string& firstDirectory) {
  std::vector<std::string> dirs;
  if (!firstDirectory.empty()) dirs.push_back(firstDirectory);
  const char* path = std::getenv("PATH");
  std::string list = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // Running while start equals the size keeps a trailing empty entry: "/a::/b:" gives "/a", ".",
  // "/b", ".", an empty entry meaning the current directory.
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(start, end - start);
    dirs.push_back(dir.empty() ? "." : dir);
    start = end + 1;
  }
  return dirs;
}

// Interrupt and quit are ignored while a program runs, and put back afterwards.
class SignalsIgnored {
 public:
  SignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &savedInterrupt_);
    sigaction(SIGQUIT, &ignore, &savedQuit_);
  }
  ~SignalsIgnored() {
    sigaction(SIGINT, &savedInterrupt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
  }
  SignalsIgnored(const SignalsIgnored&) = delete;
  SignalsIgnored& operator=(const SignalsIgnored&) = delete;

 private:
  struct sigaction savedInterrupt_ {};
  struct sigaction savedQuit_ {};
};

// Owns the file actions and attributes that posix_spawn() reads, so they are released on a failed
// start as well. A given output descriptor takes precedence over discardOutput.
class SpawnSetup {
 public:
  explicit SpawnSetup(const Streams& streams) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    if (streams.input >= 0) posix_spawn_file_actions_adddup2(&actions_, streams.input, 0);
    if (streams.output >= 0) {
      posix_spawn_file_actions_adddup2(&actions_, streams.output, 1);
      posix_spawn_file_actions_adddup2(&actions_, streams.output, 2);
    } else if (streams.discardOutput) {
      posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
      // File actions run in the order added: descriptor 1 must already be /dev/null when 2 is
      // copied from it.
      posix_spawn_file_actions_adddup2(&actions_, 1, 2);
    }
    // The program gets the usual dispositions and mask, whatever ours are.
    sigset_t defaults, empty;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across exec, so without this reset the child would inherit what
    // SignalsIgnored sets.
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&empty);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setsigmask(&attributes_, &empty);
    // Without these flags the two sets above would have no effect.
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

}  // namespace

std::string ownDirectory() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  // readlink() adds no terminating null, so the length bounds the string.
  std::string path(buffer, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/'));
}

std::optional<std::string> find(const std::string& name, const std::string& firstDirectory) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos)
    return isExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
  for (const auto& dir : searchDirectories(firstDirectory)) {
    for (const auto& candidate : namesFor(name)) {
      std::string path = dir + "/" + candidate;
      if (isExecutableFile(path)) return path;
    }
  }
  return std::nullopt;
}

void runAndWait(const std::string& path, const std::vector<std::string>& argv,
                const Streams& streams) {
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the call; the list must end with a null pointer.
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  SpawnSetup setup(streams);
  SignalsIgnored ignored;
  pid_t child = 0;
  if (posix_spawn(&child, path.c_str(), setup.actions(), setup.attributes(), args.data(),
                  environ) != 0)
    return;
  int status = 0;
  // A handled signal can interrupt the wait; retrying keeps the child from being left unreaped.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace pc::process
