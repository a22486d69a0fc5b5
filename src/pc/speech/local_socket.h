// The resident engine's door: a Unix socket in a directory only its user can enter,
// connections that know who is on the other side, and the lock that makes the engine
// run once per user.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pc {

class LocalSocketError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PeerCredentials {
  int pid = 0;
  unsigned uid = 0;
  unsigned gid = 0;
};

unsigned currentUserId();

// Seconds on a clock that only goes forward (the system's steady clock).
double steadySeconds();
using SteadyClock = std::function<double()>;

// A peer is served only when it runs as the same user; root gets no exception.
inline bool isSameUser(const PeerCredentials& peer, unsigned ownUid) {
  return peer.uid == ownUid;
}

// Where this user's private directory is: "zoravel" below the runtime directory when
// that is set and exists, else /tmp/zoravel-<uid>.
std::string privateDirectoryPath(const std::string& runtimeDirectory, unsigned uid);
std::string privateDirectoryPath();  // from XDG_RUNTIME_DIR and this user
// Creates `path` with mode 0700 when missing. An existing one must be a real directory
// (no link) owned by this user; access for others is taken away. Throws LocalSocketError.
void ensurePrivateDirectory(const std::string& path);

// One connected stream. Reads are buffered; sends never raise SIGPIPE.
class LocalConnection {
 public:
  explicit LocalConnection(int fd) : fd_(fd) {}
  ~LocalConnection();
  LocalConnection(LocalConnection&& other) noexcept;
  LocalConnection& operator=(LocalConnection&& other) noexcept;
  LocalConnection(const LocalConnection&) = delete;
  LocalConnection& operator=(const LocalConnection&) = delete;

  PeerCredentials peer() const;
  // Reads and sends give up after `seconds` without progress; 0 waits for ever.
  void setTimeout(double seconds);
  // Reads also give up once `clock` says `deadline` has passed, however much arrived
  // before: a peer that trickles bytes cannot hold the reader longer than that.
  void readUntil(double deadline, SteadyClock clock);
  void readWithoutDeadline();
  bool send(std::string_view data);
  // The next line without its '\n'; nothing on end of stream, error, timeout, or when
  // the line grows beyond `maxLength`.
  std::optional<std::string> readLine(std::size_t maxLength);
  std::optional<std::string> readExactly(std::size_t count);
  // True when a read would not wait: data is there, or the peer has gone; waits for
  // that until `until` at most.
  bool inputWaiting(std::chrono::steady_clock::time_point until = {});

 private:
  bool fill();

  bool waitForInput();

  int fd_ = -1;
  std::string buffer_;
  std::optional<double> deadline_;
  SteadyClock clock_;
};

// Connects to the socket at `path`; nothing when nobody listens there.
std::optional<LocalConnection> connectLocal(const std::string& path);

class StopSignals;

// A listening socket; the socket file is removed when the server goes.
class LocalServer {
 public:
  // Replaces a stale socket file at `path` (hold the instance lock first). Throws.
  explicit LocalServer(const std::string& path);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  // The next client; nothing when a stop signal came first.
  std::optional<LocalConnection> accept(StopSignals& stop);

 private:
  std::string path_;
  int fd_ = -1;
};

// An exclusive lock on a file, held while the object lives (and by no child program).
class InstanceLock {
 public:
  // Nothing when another process holds it.
  static std::optional<InstanceLock> tryTake(const std::string& path);
  // Waits until nobody holds the lock on `path`, at most `seconds`; true when free.
  static bool waitUntilFree(const std::string& path, double seconds);

  ~InstanceLock();
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&&) = delete;
  InstanceLock(const InstanceLock&) = delete;

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

bool fileExists(const std::string& path);  // any kind of file, links not followed
void removeFileIfPresent(const std::string& path);

}  // namespace pc
