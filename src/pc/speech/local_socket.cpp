#include "pc/speech/local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "pc/speech/stop_signals.h"

namespace pc {

namespace {

std::string systemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

sockaddr_un socketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path))
    throw LocalSocketError("socket path too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

}  // namespace

unsigned currentUserId() {
  return ::geteuid();
}

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string privateDirectoryPath(const std::string& runtimeDirectory, unsigned uid) {
  if (!runtimeDirectory.empty() && isDirectory(runtimeDirectory)) {
    std::string base = runtimeDirectory;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/zoravel";
  }
  return "/tmp/zoravel-" + std::to_string(uid);
}

std::string privateDirectoryPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return privateDirectoryPath(runtime ? runtime : "", currentUserId());
}

void ensurePrivateDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    throw LocalSocketError(systemError("cannot create", path));
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) throw LocalSocketError(systemError("cannot examine", path));
  if (!S_ISDIR(st.st_mode)) throw LocalSocketError("not a private directory: " + path);
  if (st.st_uid != currentUserId()) throw LocalSocketError("directory of another user: " + path);
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
    throw LocalSocketError(systemError("cannot make private", path));
}

LocalConnection::~LocalConnection() {
  if (fd_ >= 0) ::close(fd_);
}

LocalConnection::LocalConnection(LocalConnection&& other) noexcept
    : fd_(other.fd_),
      buffer_(std::move(other.buffer_)),
      deadline_(other.deadline_),
      clock_(std::move(other.clock_)) {
  other.fd_ = -1;
}

LocalConnection& LocalConnection::operator=(LocalConnection&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    buffer_ = std::move(other.buffer_);
    deadline_ = other.deadline_;
    clock_ = std::move(other.clock_);
    other.fd_ = -1;
  }
  return *this;
}

PeerCredentials LocalConnection::peer() const {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return {0, static_cast<unsigned>(-1), static_cast<unsigned>(-1)};
  return {credentials.pid, credentials.uid, credentials.gid};
}

void LocalConnection::setTimeout(double seconds) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(seconds);
  tv.tv_usec = static_cast<suseconds_t>((seconds - std::floor(seconds)) * 1e6);
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool LocalConnection::send(std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void LocalConnection::readUntil(double deadline, SteadyClock clock) {
  deadline_ = deadline;
  clock_ = std::move(clock);
}

void LocalConnection::readWithoutDeadline() {
  deadline_.reset();
  clock_ = nullptr;
}

// True when input can be read before the deadline (always, without one).
bool LocalConnection::waitForInput() {
  if (!deadline_) return true;
  for (;;) {
    double left = *deadline_ - clock_();
    if (left <= 0) return false;
    pollfd fd{fd_, POLLIN, 0};
    int ready = ::poll(&fd, 1, static_cast<int>(std::ceil(std::min(left, 3600.0) * 1000)));
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0) return true;
  }
}

bool LocalConnection::fill() {
  char chunk[4096];
  for (;;) {
    if (!waitForInput()) return false;
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
}

std::optional<std::string> LocalConnection::readLine(std::size_t maxLength) {
  std::size_t searched = 0;
  for (;;) {
    std::size_t end = buffer_.find('\n', searched);
    if (end != std::string::npos) {
      if (end > maxLength) return std::nullopt;
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    searched = buffer_.size();
    if (searched > maxLength || !fill()) return std::nullopt;
  }
}

bool LocalConnection::inputWaiting(std::chrono::steady_clock::time_point until) {
  if (!buffer_.empty()) return true;
  for (;;) {
    auto left = std::max(until - std::chrono::steady_clock::now(),
                         std::chrono::steady_clock::duration::zero());
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    timespec wait{static_cast<time_t>(seconds.count()),
                  static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
    pollfd fd{fd_, POLLIN, 0};
    int ready = ::ppoll(&fd, 1, &wait, nullptr);
    if (ready >= 0 || errno != EINTR) return ready > 0;
  }
}

std::optional<std::string> LocalConnection::readExactly(std::size_t count) {
  while (buffer_.size() < count)
    if (!fill()) return std::nullopt;
  std::string data = buffer_.substr(0, count);
  buffer_.erase(0, count);
  return data;
}

std::optional<LocalConnection> connectLocal(const std::string& path) {
  sockaddr_un address{};
  try {
    address = socketAddress(path);
  } catch (const LocalSocketError&) {
    return std::nullopt;
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  LocalConnection connection(fd);
  int result;
  do {
    result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return std::nullopt;
  return connection;
}

LocalServer::LocalServer(const std::string& path) : path_(path) {
  sockaddr_un address = socketAddress(path);
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw LocalSocketError(systemError("cannot make a socket for", path));
  ::unlink(path.c_str());
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(fd_, 16) != 0) {
    std::string message = systemError("cannot listen on", path);
    ::close(fd_);
    ::unlink(path.c_str());
    throw LocalSocketError(message);
  }
}

LocalServer::~LocalServer() {
  ::close(fd_);
  ::unlink(path_.c_str());
}

std::optional<LocalConnection> LocalServer::accept(StopSignals& stop) {
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stop.fd(), POLLIN, 0}};
    int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || stop.raised()) return std::nullopt;
    if (fds[0].revents & POLLIN) {
      int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) return LocalConnection(client);
    }
  }
}

std::optional<InstanceLock> InstanceLock::tryTake(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::nullopt;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return InstanceLock(fd);
}

bool InstanceLock::waitUntilFree(const std::string& path, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (tryTake(path)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void removeFileIfPresent(const std::string& path) {
  ::unlink(path.c_str());
}

}  // namespace pc
