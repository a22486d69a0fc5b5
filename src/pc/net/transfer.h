// Moving one file to or from a server named by a URL. The mail run's logic talks to this
// interface only, so its tests put a fake in place of the network.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pc::net {

// Bytes moved so far and the whole size (0 when the server did not say).
using ProgressFn = std::function<void(std::uint64_t done, std::uint64_t total)>;

enum class Outcome {
  kDone,
  kNoNewMail,      // the board's own answer for an empty mailbox
  kNotThere,       // the server has no such file, and says nothing more
  kLoginRefused,   // user name or password not accepted
  kPastSizeLimit,  // the download grew past Limits::maxBytes
  kPastTimeLimit,  // the transfer was still going at Limits::deadline
  kStopped,        // a signal asked the program to end (pc/net/stop_signals.h)
  kFailed,         // anything else: connection, certificate, a transfer cut short
};

// What a transfer may take. A download past either stops and leaves no file.
struct Limits {
  std::uint64_t maxBytes = 0;  // 0: no limit
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

struct Result {
  Outcome outcome = Outcome::kFailed;
  std::string message;      // what went wrong, for the user; never holds a password
  std::uint64_t bytes = 0;  // bytes the transfer moved
};

struct Login {
  std::string user;  // empty: from ~/.netrc, else anonymous
  std::string password;
};

class Transfer {
 public:
  virtual ~Transfer() = default;
  // Fetches `url` into `localPath`, a new file (an existing name or a link is refused);
  // nothing of it stays unless the whole file arrived.
  virtual Result download(const std::string& url, const std::string& localPath, const Login& login,
                          const ProgressFn& progress, const Limits& limits) = 0;
  // Sends the file at `localPath` to `url`.
  virtual Result upload(const std::string& localPath, const std::string& url, const Login& login,
                        const ProgressFn& progress, const Limits& limits) = 0;
  // The size the server gives for `url`; nothing when it gives none.
  virtual std::optional<std::uint64_t> remoteSize(const std::string& url, const Login& login) = 0;
};

}  // namespace pc::net
