#include "pc/archive_job.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "pc/files_posix.h"
#include "pc/zip_library.h"

namespace pc::archive::detail {
namespace {

// A message: its kind, its length (four bytes, this machine's order), its text.
constexpr std::size_t kHeader = 5;

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The job's process: ends with the program (a killed reader leaves no job writing on),
// leaves the terminal's signals to the program, and names its temporaries after it, so
// that what a kill left is known by the program's end.
void becomeJobProcess(pid_t program) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != program) ::_exit(1);
  for (int signal : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) ::signal(signal, SIG_IGN);
  for (int signal : {SIGWINCH, SIGHUP, SIGTERM, SIGPIPE, SIGALRM}) ::signal(signal, SIG_DFL);
  files::nameTemporariesAfter(program);
}

[[noreturn]] void runJob(int fd, const std::string& archivePath,
                         const std::function<void(JobOutput&)>& job) {
  JobOutput output(fd);
  try {
    if (!zipLibraryLoaded()) throw FileError(kArchiveError, archivePath);
    job(output);
    output.done();
  } catch (const FileError& error) {
    output.failed(error);
  } catch (const std::exception& error) {
    output.failed(error);
  } catch (...) {
  }
  // Nothing of the program's (its exit handlers, its buffered output) runs twice.
  ::_exit(0);
}

// The job's process while the program waits for it; killed if the program stops waiting.
class Job {
 public:
  Job(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
  ~Job() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    finish();
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // Appends what came to `pending`; false at the end.
  bool read(std::string& pending) {
    char buffer[16384];
    for (;;) {
      ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      pending.append(buffer, static_cast<std::size_t>(n));
      return true;
    }
  }

  void finish() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pid_ <= 0) return;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  pid_t pid_;
  int fd_;
};

struct Received {
  JobResult result;
  bool done = false;
  std::optional<std::string> errorName, errorPath, failure;
};

void take(char kind, std::string text, Received& received, const ProgressLine& progress) {
  switch (kind) {
    case 'l':
      if (progress) progress(text);
      break;
    case 'i':
      received.result.items.push_back(std::move(text));
      break;
    case 'y':
      received.result.yes = true;
      break;
    case 'e':
      received.errorName = std::move(text);
      break;
    case 'p':
      received.errorPath = std::move(text);
      break;
    case 'x':
      received.failure = std::move(text);
      break;
    case '.':
      received.done = true;
      break;
    default:
      break;
  }
}

// Takes the whole messages at the front of `pending`.
void takeMessages(std::string& pending, Received& received, const ProgressLine& progress) {
  std::size_t at = 0;
  while (pending.size() - at >= kHeader) {
    std::uint32_t length = 0;
    std::memcpy(&length, pending.data() + at + 1, sizeof length);
    if (pending.size() - at - kHeader < length) break;
    take(pending[at], pending.substr(at + kHeader, length), received, progress);
    at += kHeader + length;
  }
  pending.erase(0, at);
}

}  // namespace

void JobOutput::send(char kind, std::string_view text) {
  std::string message(kHeader, kind);
  auto length = static_cast<std::uint32_t>(text.size());
  std::memcpy(message.data() + 1, &length, sizeof length);
  message += text;
  if (!writeAll(fd_, message.data(), message.size())) ::_exit(1);
}

void JobOutput::failed(const FileError& error) {
  send('e', error.name());
  send('p', error.path());
}

void JobOutput::failed(const std::exception& error) {
  send('x', error.what());
}

JobResult runApart(const std::string& archivePath, const std::function<void(JobOutput&)>& job,
                   const ProgressLine& progress) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw FileError(kArchiveError, archivePath);
  pid_t program = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    becomeJobProcess(program);
    runJob(fds[1], archivePath, job);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    throw FileError(kArchiveError, archivePath);
  }
  Job running(pid, fds[0]);
  Received received;
  std::string pending;
  while (running.read(pending)) takeMessages(pending, received, progress);
  running.finish();
  if (received.errorName) throw FileError(*received.errorName, received.errorPath.value_or(""));
  if (received.failure) throw std::runtime_error(*received.failure);
  if (!received.done) throw FileError(kArchiveError, archivePath);
  return std::move(received.result);
}

}  // namespace pc::archive::detail
