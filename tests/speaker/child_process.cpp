#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace speaker_testing {

namespace {

std::vector<char*> pointers(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

[[noreturn]] void becomeChild(const ChildRun& run, int outputFd) {
  int input = run.standardInput >= 0 ? run.standardInput : ::open("/dev/null", O_RDONLY);
  ::dup2(input, STDIN_FILENO);
  ::dup2(outputFd, STDOUT_FILENO);
  ::dup2(outputFd, STDERR_FILENO);
  if (!run.directory.empty() && ::chdir(run.directory.c_str()) != 0) ::_exit(126);
  std::vector<char*> argv = pointers(run.argv);
  std::vector<char*> env = pointers(run.environment);
  ::execve(argv[0], argv.data(), env.data());
  ::_exit(127);
}

}  // namespace

ChildResult runChild(const ChildRun& run, double seconds) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) becomeChild(run, pipeFds[1]);
  ::close(pipeFds[1]);
  ChildResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool timedOut = false;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd fd{pipeFds[0], POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[4096];
    ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
    if (n <= 0) break;  // every holder of the output closed it
    result.output.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exitStatus = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string programPath(const std::string& name) {
  return std::string(ZORAVEL_SPEAKER_BINARY_DIR) + "/" + name;
}

}  // namespace speaker_testing
