#include "pc/net/curl_transfer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pc/files/files_posix.h"
#include "pc/net/netrc.h"
#include "pc/net/stop_signals.h"

namespace pc::net {
namespace {

constexpr long kConnectSeconds = 30;
// A board may build the packet before the first byte flows; only a long stall ends a transfer.
constexpr long kStallSeconds = 600;
constexpr long long kDeadlineGraceMs = 1000;
constexpr long kHttpNoContent = 204;

struct EasyDelete {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using Easy = std::unique_ptr<CURL, EasyDelete>;

struct FileDescriptor {
  explicit FileDescriptor(int f) : fd(f) {}
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int fd;
};

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool containsIgnoringCase(std::string text, const char* part) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text.find(part) != std::string::npos;
}

// What one transfer's callbacks share: the file, the limits, and why it was cut short.
struct Exchange {
  Exchange() = default;
  Exchange(int file, std::string name, const Limits& l, const ProgressFn& p)
      : fd(file), path(std::move(name)), limits(l), progress(&p) {}
  int fd = -1;
  std::string path;
  Limits limits;
  const ProgressFn* progress = nullptr;
  std::uint64_t written = 0;
  int writeError = 0;                 // errno of a failed write
  Outcome cutShort = Outcome::kDone;  // a limit or a signal ended it
  std::string lastReply;              // the server's last reply line (FTP)
};

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
  Exchange& x = *static_cast<Exchange*>(user);
  size_t total = size * count;
  if (x.limits.maxBytes > 0 && x.written + total > x.limits.maxBytes) {
    x.cutShort = Outcome::kPastSizeLimit;
    return 0;
  }
  size_t written = 0;
  while (written < total) {
    ssize_t n = ::write(x.fd, data + written, total - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // libcurl then ends the transfer with a write error
      x.writeError = n < 0 ? errno : ENOSPC;
      return 0;
    }
    written += static_cast<size_t>(n);
  }
  x.written += total;
  return total;
}

size_t readFromFile(char* buffer, size_t size, size_t count, void* user) {
  Exchange& x = *static_cast<Exchange*>(user);
  for (;;) {
    ssize_t n = ::read(x.fd, buffer, size * count);
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
  }
}

// What a size query "receives" is the headers libcurl makes up for it; none is wanted.
size_t discard(char*, size_t size, size_t count, void*) {
  return size * count;
}

// Over FTP every reply of the server comes here: the last one says why a file is missing.
size_t keepReply(char* data, size_t size, size_t count, void* user) {
  Exchange& x = *static_cast<Exchange*>(user);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (!line.empty()) x.lastReply = line;
  return size * count;
}

int reportProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                   curl_off_t upNow) {
  Exchange& x = *static_cast<Exchange*>(user);
  if (stopSignal() != 0) {
    x.cutShort = Outcome::kStopped;
    return 1;
  }
  if (x.limits.deadline && std::chrono::steady_clock::now() >= *x.limits.deadline) {
    x.cutShort = Outcome::kPastTimeLimit;
    return 1;
  }
  if (x.progress == nullptr || !*x.progress) return 0;
  if (upTotal > 0 || upNow > 0)
    (*x.progress)(static_cast<std::uint64_t>(upNow), static_cast<std::uint64_t>(upTotal));
  else
    (*x.progress)(static_cast<std::uint64_t>(downNow), static_cast<std::uint64_t>(downTotal));
  return 0;
}

// The host and user name `url` gives, as libcurl reads them.
struct UrlParts {
  std::string host;
  std::string user;
};
UrlParts partsOf(const std::string& url) {
  UrlParts parts;
  CURLU* u = curl_url();
  if (u == nullptr) return parts;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* text = nullptr;
    if (curl_url_get(u, CURLUPART_HOST, &text, 0) == CURLUE_OK) parts.host = text;
    curl_free(text);
    text = nullptr;
    if (curl_url_get(u, CURLUPART_USER, &text, CURLU_URLDECODE) == CURLUE_OK) parts.user = text;
    curl_free(text);
  }
  curl_url_cleanup(u);
  if (parts.host.size() > 2 && parts.host.front() == '[' && parts.host.back() == ']')
    parts.host = parts.host.substr(1, parts.host.size() - 2);
  return parts;
}

std::optional<Login> netrcLoginFor(const std::string& url) {
  UrlParts parts = partsOf(url);
  if (parts.host.empty()) return std::nullopt;
  std::optional<Login> login = netrcLogin(netrcPath(), parts.host, parts.user);
  if (login && login->user.empty()) login->user = parts.user;
  return login;
}

class CurlTransfer : public Transfer {
 public:
  explicit CurlTransfer(TlsSettings tls) : tls_(std::move(tls)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
  }
  ~CurlTransfer() override { curl_global_cleanup(); }

  Result download(const std::string& url, const std::string& localPath, const Login& login,
                  const ProgressFn& progress, const Limits& limits) override {
    FileDescriptor file(
        ::open(localPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.fd < 0) return {Outcome::kFailed, localPath + ": " + std::strerror(errno), 0};
    Exchange x(file.fd, localPath, limits, progress);
    Result result = fetchInto(url, login, x, false);
    // A board says why it has no packet only when asked for the file itself, and libcurl
    // asks for its size first over FTP.
    if (result.outcome == Outcome::kNotThere && startsWith(url, "ftp"))
      result = fetchInto(url, login, x, true);
    if (result.outcome == Outcome::kDone && ::fsync(file.fd) != 0)
      result = {Outcome::kFailed, pc::files::errorFor(errno, localPath).what(), result.bytes};
    // Nothing of a transfer that failed stays behind.
    if (result.outcome != Outcome::kDone) ::unlink(localPath.c_str());
    return result;
  }

  Result fetchInto(const std::string& url, const Login& login, Exchange& x, bool withoutSize) {
    Easy curl = prepared(url, login, x);
    if (!curl) return {Outcome::kFailed, "cannot start a transfer", 0};
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &x);
    if (x.limits.maxBytes > 0)
      curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE,
                       static_cast<curl_off_t>(x.limits.maxBytes));
    if (withoutSize) curl_easy_setopt(curl.get(), CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    return perform(curl.get(), CURLINFO_SIZE_DOWNLOAD_T, x);
  }

  Result upload(const std::string& localPath, const std::string& url, const Login& login,
                const ProgressFn& progress, const Limits& limits) override {
    FileDescriptor file(::open(localPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0)
      return {Outcome::kFailed, localPath + ": " + std::strerror(errno), 0};
    Exchange x(file.fd, localPath, limits, progress);
    Easy curl = prepared(url, login, x);
    if (!curl) return {Outcome::kFailed, "cannot start a transfer", 0};
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &x);
    curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
    Result result = perform(curl.get(), CURLINFO_SIZE_UPLOAD_T, x);
    if (result.outcome == Outcome::kDone &&
        result.bytes != static_cast<std::uint64_t>(info.st_size))
      result = {Outcome::kFailed, "the transfer ended early", result.bytes};
    return result;
  }

  std::optional<std::uint64_t> remoteSize(const std::string& url, const Login& login) override {
    Exchange x;
    Easy curl = prepared(url, login, x);
    if (!curl) return std::nullopt;
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, discard);
    if (curl_easy_perform(curl.get()) != CURLE_OK) return std::nullopt;
    curl_off_t length = -1;
    curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length < 0) return std::nullopt;
    return static_cast<std::uint64_t>(length);
  }

 private:
  // A handle set up for `url`: TLS asked for by ftps://, checks as the settings say, the
  // login from the arguments or ~/.netrc.
  Easy prepared(const std::string& url, const Login& login, Exchange& x) {
    Easy curl(curl_easy_init());
    if (!curl) return curl;
    CURL* c = curl.get();
    error_[0] = '\0';
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_);
    if (startsWith(url, "ftps://")) {
      // Explicit TLS on the FTP port, as boards offer it; never a fall-back to plain text.
      curl_easy_setopt(c, CURLOPT_URL, ("ftp://" + url.substr(7)).c_str());
      curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    } else {
      curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    }
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,sftp,http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    // The netrc login as an explicit one: libcurl carries that to no other host or port.
    login_ =
        login.user.empty() && login.password.empty() ? netrcLoginFor(url).value_or(login) : login;
    if (!login_.user.empty()) curl_easy_setopt(c, CURLOPT_USERNAME, login_.user.c_str());
    if (!login_.password.empty()) curl_easy_setopt(c, CURLOPT_PASSWORD, login_.password.c_str());
    if (!tls_.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, tls_.caFile.c_str());
    if (tls_.insecure) {
      curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
      curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    } else if (const char* home = std::getenv("HOME")) {
      knownHosts_ = std::string(home) + "/.ssh/known_hosts";
      curl_easy_setopt(c, CURLOPT_SSH_KNOWNHOSTS, knownHosts_.c_str());
    }
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &x);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, keepReply);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &x);
    if (x.limits.deadline) {
      // The progress check ends it on time; this bounds a call that reports no progress.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          *x.limits.deadline - std::chrono::steady_clock::now());
      curl_easy_setopt(c, CURLOPT_TIMEOUT_MS,
                       static_cast<long>(std::max<long long>(left.count() + kDeadlineGraceMs, 1)));
    }
    return curl;
  }

  Result perform(CURL* c, CURLINFO bytesInfo, Exchange& x) {
    CURLcode code = x.limits.deadline && std::chrono::steady_clock::now() >= *x.limits.deadline
                        ? CURLE_OPERATION_TIMEDOUT
                        : curl_easy_perform(c);
    curl_off_t bytes = 0;
    curl_easy_getinfo(c, bytesInfo, &bytes);
    long response = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
    Result result{Outcome::kDone, "", static_cast<std::uint64_t>(bytes > 0 ? bytes : 0)};
    bool http = code == CURLE_HTTP_RETURNED_ERROR;
    if (code == CURLE_OK) {
      // A board's web server answers an empty mailbox with "no content".
      if (response == kHttpNoContent) result.outcome = Outcome::kNoNewMail;
      return result;
    }
    result.message = error_[0] != '\0' ? error_ : curl_easy_strerror(code);
    if (x.cutShort != Outcome::kDone)
      result.outcome = x.cutShort;
    else if (code == CURLE_FILESIZE_EXCEEDED)
      result.outcome = Outcome::kPastSizeLimit;
    else if (code == CURLE_OPERATION_TIMEDOUT && x.limits.deadline &&
             std::chrono::steady_clock::now() >= *x.limits.deadline)
      result.outcome = Outcome::kPastTimeLimit;
    else if (code == CURLE_WRITE_ERROR && x.writeError != 0)
      result = {Outcome::kFailed, pc::files::errorFor(x.writeError, x.path).what(), result.bytes};
    else if (code == CURLE_REMOTE_FILE_NOT_FOUND)
      // A board says so when it made no packet: "550 No QWK packet created (no new messages)".
      result.outcome = containsIgnoringCase(x.lastReply, "no new messages") ? Outcome::kNoNewMail
                                                                            : Outcome::kNotThere;
    else if (http && (response == 404 || response == 410))
      result.outcome = Outcome::kNotThere;
    else if (code == CURLE_LOGIN_DENIED || (http && (response == 401 || response == 403)))
      result.outcome = Outcome::kLoginRefused;
    else
      result.outcome = Outcome::kFailed;
    if (result.outcome == Outcome::kNotThere && !x.lastReply.empty()) result.message = x.lastReply;
    return result;
  }

  TlsSettings tls_;
  Login login_;
  char error_[CURL_ERROR_SIZE] = {};
  std::string knownHosts_;
};

}  // namespace

std::unique_ptr<Transfer> curlTransfer(const TlsSettings& tls) {
  return std::make_unique<CurlTransfer>(tls);
}

}  // namespace pc::net
