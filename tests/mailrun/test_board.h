// A board for the mail run's tests: a real FTP server (pyftpdlib) on a free local port,
// started by the test with a user and a password, FTPS with a certificate made at test
// time; and a mail folder as instaro leaves it, with ~/.netrc holding the login.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/headless.h"

namespace mailrun_testing {

inline constexpr const char* kUser = "pat";
inline constexpr const char* kPassword = "Tr0ub4dor-secret";

// Why the server cannot run here; nothing when it can.
std::optional<std::string> serverMissing();

// A self-signed certificate for 127.0.0.1, made once per test program.
struct Certificate {
  std::string certificate;  // PEM: what a client trusts
  std::string serverPem;    // PEM: key and certificate, for the server
};
const Certificate& testCertificate();

struct ServerOptions {
  bool tls = false;
  long dropUploadAfter = 0;    // bytes; 0 never
  long dropDownloadAfter = 0;  // bytes; 0 never
  bool takeInUploads = false;  // uploads vanish at once, as a board that imports them
  bool http = false;           // the root over plain HTTP instead of FTP
  bool holdUploads = false;    // an upload waits for TestBoard::releaseUploads()
  bool endlessDownload = false;
  int trickleBytesPerSecond = 0;  // 0: as fast as it goes
  std::string redirectTo = {};    // with http: every request sent on there
  bool plainMissing = false;      // a missing packet is "no such file", not the board's answer
};

class TestBoard {
 public:
  explicit TestBoard(const ServerOptions& options = {});
  ~TestBoard();
  TestBoard(const TestBoard&) = delete;
  TestBoard& operator=(const TestBoard&) = delete;

  bool running() const { return port_ > 0; }
  std::string url() const;  // "ftp://127.0.0.1:PORT/", "ftps://..." or "http://..."
  const std::filesystem::path& root() const { return root_; }        // what the user sees
  const std::filesystem::path& takenIn() const { return takenIn_; }  // uploads taken in
  // With http: each request's path and the Authorization it carried ("-" for none).
  std::string loginsSeen() const;
  // With holdUploads: waits until an upload is being held (false when none came in
  // `timeout`), and lets it and every later one go.
  bool waitForHeldUpload(std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  void releaseUploads() const;

 private:
  std::filesystem::path base_, root_, takenIn_;
  std::string scheme_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A program left running while the test goes on (a second run beside it, a signal): its
// output collected in a file.
class Background {
 public:
  Background(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const std::filesystem::path& directory);
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  pid_t pid() const { return pid_; }
  void signal(int number) const;
  // Waits for the end: the exit status, or 128 and the signal that ended it.
  int wait();
  std::string output() const;

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::filesystem::path output_;
};

// Waits until something stands at `path`; false when `timeout` passed first.
bool waitForFile(const std::filesystem::path& path,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Every file below `folder` with its contents (big ones by size and hash), by path relative
// to it; the programs' lock files aside, which stay once made.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder);

using testing_support::fileText;
void writeFile(const std::filesystem::path& path, const std::string& content);

// Bytes enough that a transfer is cut part way, and no archive.
std::string bulkBytes(std::size_t size);
// A packet of about `size` bytes: CONTROL.DAT and a MESSAGES.DAT of bulk bytes, stored.
void writeBigPacket(const std::filesystem::path& path, std::size_t size);

}  // namespace mailrun_testing
