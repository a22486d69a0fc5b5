#include "pc/speech/background.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace pc {

namespace {

void redirectToNull() {
  int null = ::open("/dev/null", O_RDWR);
  if (null < 0) return;
  ::dup2(null, STDIN_FILENO);
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  if (null > STDERR_FILENO) ::close(null);
}

void closeInheritedExcept(int keep) {
  if (keep > 3) ::close_range(3, static_cast<unsigned>(keep - 1), 0);
  ::close_range(static_cast<unsigned>(keep + 1), ~0U, 0);
}

// The parent's side: the child writes one status byte ('0' ready, '1' failed) and a text.
int waitForReport(int fd) {
  std::string data;
  char chunk[512];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof chunk)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    data.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  bool ready = !data.empty() && data[0] == '0';
  std::string text =
      data.empty() ? "the background process ended before it was ready" : data.substr(1);
  if (!text.empty()) std::printf("%s\n", text.c_str());
  std::fflush(stdout);
  return ready ? 0 : 1;
}

Detached cannotStart() {
  std::puts("cannot start in the background");
  std::fflush(stdout);
  return {std::nullopt, 1};
}

}  // namespace

Detached Background::detach() {
  std::fflush(stdout);
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return cannotStart();
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return cannotStart();
  }
  if (pid > 0) {
    ::close(pipeFds[1]);
    return {std::nullopt, waitForReport(pipeFds[0])};
  }
  ::close(pipeFds[0]);
  ::setsid();
  if (::chdir("/") != 0) {
    // "/" always exists; staying where we were is harmless.
  }
  redirectToNull();
  closeInheritedExcept(pipeFds[1]);
  return {Background(pipeFds[1]), 0};
}

Background::Background(Background&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

Background::~Background() {
  if (fd_ >= 0) ::close(fd_);
}

void Background::report(char status, const std::string& text) {
  if (fd_ < 0) return;
  std::string data = status + text;
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fd_);
  fd_ = -1;
}

void Background::ready(const std::string& note) {
  report('0', note);
}
void Background::fail(const std::string& message) {
  report('1', message);
}

bool processAlive(int pid) {
  if (pid <= 0 || ::kill(pid, 0) != 0) return false;
  std::string line(1024, '\0');
  int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  ssize_t n = fd < 0 ? -1 : ::read(fd, line.data(), line.size());
  if (fd >= 0) ::close(fd);
  line.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  // The name is in parentheses and may hold blanks: the state follows the last ')'.
  std::size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return true;
  return line[close + 2] != 'Z' && line[close + 2] != 'X';
}

bool waitUntilEnded(int pid, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (processAlive(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void askProcessToEnd(int pid) {
  if (pid > 0) ::kill(pid, SIGTERM);
}

void endProcessNow(int pid) {
  if (pid > 0) ::kill(pid, SIGKILL);
}

}  // namespace pc
