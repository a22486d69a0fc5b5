#include "pc/programs/apart.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace pc::process {

Apart Apart::start(const std::function<void()>& work) {
  pid_t pid = fork();
  if (pid < 0) return Apart();
  if (pid > 0) return Apart(pid);
  setsid();
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP}) signal(sig, SIG_DFL);
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0)
    for (int fd : {0, 1, 2}) dup2(null, fd);
  int status = 0;
  try {
    work();
  } catch (...) {
    status = 1;
  }
  _exit(status);
}

Apart& Apart::operator=(Apart&& other) noexcept {
  if (this != &other) {
    wait();
    pid_ = other.pid_;
    other.pid_ = -1;
  }
  return *this;
}

bool Apart::running() const {
  if (pid_ <= 0) return false;
  return waitpid(pid_, nullptr, WNOHANG) == 0;
}

void Apart::wait() {
  if (pid_ <= 0) return;
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace pc::process
