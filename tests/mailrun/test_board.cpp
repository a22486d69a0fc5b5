#include "mailrun/test_board.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "pc/archive/archive.h"

namespace mailrun_testing {
namespace fs = std::filesystem;

namespace {

constexpr const char* kPython = "/usr/bin/python3";  // Debian's, where python3-pyftpdlib is

fs::path scratchFolder(const std::string& stem) {
  std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  return pattern;
}

bool quietlySucceeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Small files as they are; big ones by size and hash, so a difference stays readable.
std::string contentsInShort(const std::string& content) {
  if (content.size() <= 200) return content;
  return std::to_string(content.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>{}(content));
}

}  // namespace

std::optional<std::string> serverMissing() {
  static const std::optional<std::string> missing = []() -> std::optional<std::string> {
    if (!quietlySucceeds(std::string(kPython) + " -c 'import pyftpdlib, OpenSSL'"))
      return "the test FTP server needs python3-pyftpdlib and python3-openssl "
             "(scripts/install-deps installs them)";
    if (!quietlySucceeds("openssl version")) return "openssl is missing";
    return std::nullopt;
  }();
  return missing;
}

const Certificate& testCertificate() {
  static const Certificate made = [] {
    fs::path dir = scratchFolder("mailrun-cert");
    std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
    std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert;
    if (!quietlySucceeds(command)) throw std::runtime_error("openssl could not make a certificate");
    writeFile(dir / "server.pem", fileText(key) + fileText(cert));
    return Certificate{cert, (dir / "server.pem").string()};
  }();
  return made;
}

TestBoard::TestBoard(const ServerOptions& options)
    : scheme_(options.http  ? "http"
              : options.tls ? "ftps"
                            : "ftp") {
  base_ = scratchFolder("mailrun-board");
  root_ = base_ / "root";
  takenIn_ = base_ / "taken-in";
  fs::create_directories(root_);
  fs::create_directories(takenIn_);
  std::string portFile = (base_ / "port").string();
  std::vector<std::string> args = {
      kPython,       ZORAVEL_SOURCE_DIR "/tests/mailrun/test_ftp_server.py",
      "--root",      root_.string(),
      "--user",      kUser,
      "--password",  kPassword,
      "--port-file", portFile};
  if (options.tls) args.insert(args.end(), {"--certificate", testCertificate().serverPem});
  if (options.dropUploadAfter > 0)
    args.insert(args.end(), {"--drop-upload-after", std::to_string(options.dropUploadAfter)});
  if (options.dropDownloadAfter > 0)
    args.insert(args.end(), {"--drop-download-after", std::to_string(options.dropDownloadAfter)});
  if (options.http)
    args.insert(args.end(), {"--http", "--log-logins", (base_ / "logins").string()});
  if (!options.redirectTo.empty()) args.insert(args.end(), {"--redirect-to", options.redirectTo});
  if (options.takeInUploads) args.insert(args.end(), {"--take-in-to", takenIn_.string()});
  if (options.holdUploads)
    args.insert(args.end(), {"--hold-uploads-until", (base_ / "release").string()});
  if (options.endlessDownload) args.push_back("--endless-download");
  if (options.trickleBytesPerSecond > 0)
    args.insert(args.end(), {"--trickle-download", std::to_string(options.trickleBytesPerSecond)});
  if (options.plainMissing) args.push_back("--plain-missing");
  std::string log = (base_ / "server.log").string();

  pid_ = ::fork();
  if (pid_ == 0) {
    std::freopen(log.c_str(), "w", stdout);
    std::freopen(log.c_str(), "a", stderr);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(kPython, argv.data());
    ::_exit(127);
  }
  // The server writes its port once it listens.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(portFile)) {
      port_ = std::atoi(fileText(portFile).c_str());
      return;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TestBoard::~TestBoard() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(base_, ignored);
}

bool TestBoard::waitForHeldUpload(std::chrono::milliseconds timeout) const {
  return waitForFile(base_ / "release.held", timeout);
}

bool waitForFile(const fs::path& path, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::error_code ignored;
  while (!fs::exists(fs::symlink_status(path, ignored))) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

Background::Background(const std::vector<std::string>& argv,
                       const std::vector<std::string>& environment, const fs::path& directory)
    : output_(scratchFolder("mailrun-output") / "output") {
  pid_ = ::fork();
  if (pid_ != 0) return;
  std::freopen(output_.c_str(), "w", stdout);
  ::dup2(STDOUT_FILENO, STDERR_FILENO);
  std::freopen("/dev/null", "r", stdin);
  if (::chdir(directory.c_str()) != 0) ::_exit(126);
  std::vector<char*> args, env;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  args.push_back(nullptr);
  env.push_back(nullptr);
  ::execve(args[0], args.data(), env.data());
  ::_exit(127);
}

Background::~Background() {
  if (status_ < 0 && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(output_.parent_path(), ignored);
}

void Background::signal(int number) const {
  ::kill(pid_, number);
}

int Background::wait() {
  if (status_ >= 0) return status_;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

std::string Background::output() const {
  return fileText(output_);
}

std::string TestBoard::loginsSeen() const {
  return fileText(base_ / "logins");
}

void TestBoard::releaseUploads() const {
  writeFile(base_ / "release", "");
}

std::string TestBoard::url() const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + "/";
}

std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
    if (e.path().extension() != ".lock")
      files[fs::relative(e.path(), folder).string()] =
          e.is_regular_file() ? contentsInShort(fileText(e.path())) : "<folder>";
  return files;
}

void writeFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string bulkBytes(std::size_t size) {
  std::string bytes(size, '\0');
  unsigned state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

void writeBigPacket(const fs::path& path, std::size_t size) {
  pc::archive::create(path.string(),
                      {{"CONTROL.DAT", "Test Board BBS\r\n"}, {"MESSAGES.DAT", bulkBytes(size)}});
}

}  // namespace mailrun_testing
