#include "pc/archive/archive_job.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "pc/archive/zip_library.h"
#include "pc/files/files_posix.h"

namespace pc::archive::detail {
namespace {

// Exits the job's process when the program gave it no start: exec found no file there.
constexpr int kNotStarted = 127;

bool sendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The job's process: ends with the program (a killed reader leaves no job writing on),
// leaves the terminal's signals to the program. Only calls safe between fork and exec.
void becomeJobProcess(pid_t program) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != program) ::_exit(1);
  for (int signal : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU}) ::signal(signal, SIG_IGN);
  for (int signal : {SIGWINCH, SIGHUP, SIGTERM, SIGPIPE, SIGALRM}) ::signal(signal, SIG_DFL);
}

// The job program, handed its end of the connection and the held folders at the numbers
// they have here.
[[noreturn]] void startJobProgram(const char* program, char* const* arguments, int fd,
                                  const std::vector<files::HeldFolder>& held) {
  ::fcntl(fd, F_SETFD, 0);
  for (const files::HeldFolder& folder : held) ::fcntl(folder.fd, F_SETFD, 0);
  ::execv(program, arguments);
  ::_exit(kNotStarted);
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

  int fd() const { return fd_; }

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

  // The process's wait status, once it has ended.
  int finish() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pid_ <= 0) return status_;
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status_;
  }

 private:
  pid_t pid_;
  int fd_;
  int status_ = 0;
};

struct Received {
  JobResult result;
  bool done = false;
  bool any = false;
  std::optional<std::string> errorName, errorPath, failure;
};

void take(char kind, std::string text, Received& received, const ProgressLine& progress) {
  received.any = true;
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

[[noreturn]] void runJob(int fd, const JobRequest& request) {
  JobOutput output(fd);
  try {
    if (!zipLibraryLoaded()) throw FileError(kArchiveError, request.texts.at(0));
    perform(request, output);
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

struct Started {
  pid_t pid;
  int fd;
};

// The job in a new process: the job program when `program` names it, else this program's
// copy doing it itself.
Started start(const JobRequest& request, const std::optional<std::string>& program) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    throw FileError(kArchiveError, request.texts.at(0));
  // Everything the child needs is made before the fork: it may only exec.
  std::vector<files::HeldFolder> held = files::heldFolderList();
  std::string fdText = std::to_string(fds[1]);
  std::vector<char*> arguments;
  if (program) arguments = {const_cast<char*>(program->c_str()), fdText.data(), nullptr};
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    becomeJobProcess(parent);
    if (program) startJobProgram(program->c_str(), arguments.data(), fds[1], held);
    files::nameTemporariesAfter(parent);
    runJob(fds[1], request);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    throw FileError(kArchiveError, request.texts.at(0));
  }
  return {pid, fds[0]};
}

struct Outcome {
  Received received;
  bool notStarted = false;
};

Outcome runOnce(const JobRequest& request, const std::optional<std::string>& program,
                const ProgressLine& progress) {
  Started started = start(request, program);
  Job running(started.pid, started.fd);
  if (program) sendRequest(running.fd(), request, ::getpid());
  Outcome outcome;
  std::string pending;
  while (running.read(pending))
    takeMessages(pending, [&](char kind, std::string text) {
      take(kind, std::move(text), outcome.received, progress);
    });
  int status = running.finish();
  outcome.notStarted =
      program && !outcome.received.any && WIFEXITED(status) && WEXITSTATUS(status) == kNotStarted;
  return outcome;
}

}  // namespace

bool sendMessage(int fd, char kind, std::string_view text) {
  char header[5] = {kind};
  auto length = static_cast<std::uint32_t>(text.size());
  for (std::size_t i = 0; i < sizeof length; ++i)
    header[1 + i] = reinterpret_cast<const char*>(&length)[i];
  return sendAll(fd, header, sizeof header) && sendAll(fd, text.data(), text.size());
}

void JobOutput::send(char kind, std::string_view text) {
  if (!sendMessage(fd_, kind, text)) ::_exit(1);
}

void JobOutput::failed(const FileError& error) {
  send('e', error.name());
  send('p', error.path());
}

void JobOutput::failed(const std::exception& error) {
  send('x', error.what());
}

JobResult runApart(const JobRequest& request, const ProgressLine& progress) {
  std::optional<std::string> program = jobProgram();
  Outcome outcome = runOnce(request, program, progress);
  // The job program gone since it was found: the work is done here after all.
  if (outcome.notStarted) outcome = runOnce(request, std::nullopt, progress);
  Received& received = outcome.received;
  if (received.errorName) throw FileError(*received.errorName, received.errorPath.value_or(""));
  if (received.failure) throw std::runtime_error(*received.failure);
  if (!received.done) throw FileError(kArchiveError, request.texts.at(0));
  return std::move(received.result);
}

[[noreturn]] void serveRequest(int fd) {
  // A file size limit fails the write ("Disk full") instead of killing the job raw.
  ::signal(SIGXFSZ, SIG_IGN);
  std::optional<ReceivedRequest> received = receiveRequest(fd);
  if (!received || received->request.texts.empty()) ::_exit(1);
  received->request.entries = &received->entries;
  for (const files::HeldFolder& folder : received->held) files::holdAsHanded(folder);
  files::nameTemporariesAfter(received->temporariesOwner);
  runJob(fd, received->request);
}

}  // namespace pc::archive::detail
