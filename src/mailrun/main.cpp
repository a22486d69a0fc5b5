// zoravel-mailrun: sends the waiting reply packets to each board of mailrun.cfg and
// fetches the new packets.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mailrun/board_run.h"
#include "mailrun/mail_folders.h"
#include "mailrun/progress_bar.h"
#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "pc/files/folder_lock.h"
#include "pc/files/user_folders.h"
#include "pc/net/curl_transfer.h"
#include "pc/net/login_prompt.h"
#include "pc/net/netrc.h"
#include "pc/net/stop_signals.h"
#include "pc/product.h"
#include "pc/programs/command_line.h"
#include "pc/text/text_sink.h"
#include "qwk/board_list.h"

namespace {

constexpr const char* kProgram = pc::product::kMailRun;

constexpr const char* kUsage =
    R"(Usage: zoravel-mailrun [--config FILE] [--dry-run] [--ca-file FILE]
                       [--insecure]

For each board of mailrun.cfg, sends the reply packet waiting in the packet
folder and fetches the board's new QWK packet into it.

  --config FILE   the board list (default: ./mailrun.cfg, else the one in
                  ~/.config/zoravel/); zoravel.cfg beside it names the
                  packet folder
  --dry-run       say what would be sent and fetched; transfer nothing
  --ca-file FILE  trust the certificates in FILE (a board's own certificate)
  --insecure      check no certificate or host key (anyone on the way can
                  then read your password and your mail)
  --help          show this text
  --version       show the version
)";

struct Arguments {
  std::optional<std::string> config;
  bool dryRun = false;
  bool insecure = false;
  std::string caFile;
};

// Nothing, with the exit status in `status`, when the run ends here (help, version, misuse).
std::optional<Arguments> parseArguments(int argc, char** argv, int& status) {
  namespace cl = pc::command_line;
  std::vector<std::string> given = cl::argumentsOf(argc, argv);
  pc::TextSink out(stdout);
  pc::TextSink err(stderr);
  if (std::optional<int> answered = cl::answerHelpOrVersion(kProgram, kUsage, given, out)) {
    status = *answered;
    return std::nullopt;
  }
  Arguments args;
  for (std::size_t i = 0; i < given.size(); ++i) {
    const std::string& a = given[i];
    bool hasValue = i + 1 < given.size();
    if (a == "--dry-run") {
      args.dryRun = true;
    } else if (a == "--insecure") {
      args.insecure = true;
    } else if (a == "--config" && hasValue) {
      args.config = given[++i];
    } else if (a == "--ca-file" && hasValue) {
      args.caFile = given[++i];
    } else {
      status = cl::refuse(kProgram, "unknown argument: " + a, err);
      return std::nullopt;
    }
  }
  return args;
}

std::string timeStamp() {
  std::time_t now = std::time(nullptr);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", std::localtime(&now));
  return buffer;
}

// The terminal's side: the login prompt, and a progress bar that redraws itself at most
// ten times a second.
class TerminalAttendant : public mailrun::Attendant {
 public:
  bool canAsk() const override { return pc::net::someoneAtTerminal(); }

  std::optional<pc::net::Login> loginFor(const qwk::Board& board) override {
    if (!canAsk()) return std::nullopt;
    std::string host = qwk::urlHost(board.url);
    pc::net::Login login;
    login.user = qwk::urlUser(board.url);
    std::cerr << board.id << ": the board wants a login.\n";
    if (login.user.empty()) {
      std::optional<std::string> user = pc::net::askLine("User name at " + host + ": ");
      if (!user || user->empty()) return std::nullopt;
      login.user = *user;
    }
    std::optional<std::string> password =
        pc::net::askSecret("Password for " + login.user + " at " + host + ": ");
    if (!password) return std::nullopt;
    login.password = *password;
    return login;
  }

  pc::net::ProgressFn progressFor(const std::string& fileName) override {
    if (!pc::net::progressCanRedraw()) return {};
    name_ = fileName;
    start_ = Clock::now();
    lastDraw_ = Clock::time_point{};
    drawn_ = false;
    return [this](std::uint64_t done, std::uint64_t total) {
      done_ = done;
      total_ = total;
      Clock::time_point now = Clock::now();
      if (now - lastDraw_ < std::chrono::milliseconds(100)) return;
      lastDraw_ = now;
      draw(now);
    };
  }

  // The bar stays on the screen with the transfer's last count.
  void transferEnded() override {
    if (!drawn_) return;
    draw(Clock::now());
    std::cerr << "\n";
    drawn_ = false;
  }

 private:
  using Clock = std::chrono::steady_clock;

  void draw(Clock::time_point now) {
    std::chrono::duration<double> elapsed = now - start_;
    std::cerr << "\r\x1b[K" << mailrun::progressLine(name_, done_, total_, elapsed.count())
              << std::flush;
    drawn_ = true;
  }

  std::string name_;
  Clock::time_point start_, lastDraw_;
  std::uint64_t done_ = 0, total_ = 0;
  bool drawn_ = false;
};

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

int run(const Arguments& args) {
  std::string listPath = mailrun::boardListPath(args.config, pc::user_folders::configFolder());
  if (!pc::files::exists(listPath)) {
    std::cerr << kProgram << ": " << listPath
              << " not found: add a board line (ID and URL) to it, or run instaro\n";
    return 1;
  }
  // Its URLs get the user's passwords: a file someone else could have changed is refused.
  qwk::BoardList list = qwk::readBoardList(pc::files::readSettings(listPath), listPath);
  mailrun::MailFolders folders = mailrun::mailFolders(listPath);
  // Two runs at once would take each other's downloads and send the replies twice.
  pc::files::FolderLock lock(folders.mailFolder + pc::product::kMailRunLockFile);
  if (!lock.held()) {
    std::cerr << kProgram << ": a mail run is already running in this mail folder";
    if (lock.holder() > 0) std::cerr << " (process " << lock.holder() << ")";
    std::cerr << "; this one ends\n";
    return 1;
  }
  if (std::optional<std::string> refused = pc::net::netrcRefusal(pc::net::netrcPath()))
    std::cerr << kProgram << ": " << *refused << "\n";
  if (args.insecure)
    std::cerr << kProgram << ": WARNING: --insecure: no certificate or host key is checked; "
              << "anyone on the way can read your password and your mail\n";
  std::unique_ptr<pc::net::Transfer> transfer =
      pc::net::curlTransfer({.caFile = args.caFile, .insecure = args.insecure});
  TerminalAttendant attendant;
  mailrun::RunSettings settings{
      .dryRun = args.dryRun, .timeStamp = timeStamp(), .limits = list.limits};

  std::vector<std::string> failures = list.problems;
  if (list.boards.empty() && list.problems.empty())
    std::cout << listPath
              << " names no board: add a line such as MYBOARD ftps://bbs.example.org/\n";
  for (const qwk::Board& board : list.boards) {
    mailrun::BoardOutcome outcome =
        mailrun::runBoard(board, folders, *transfer, attendant, settings);
    std::vector<std::string> said = outcome.done;
    if (!outcome.ok()) said.push_back(outcome.failures.size() == 1 ? "1 failure" : "failures");
    if (said.empty()) said.push_back("nothing to send, nothing to fetch");
    std::cout << board.id << ": " << joined(said) << std::endl;
    for (const std::string& failure : outcome.failures)
      failures.push_back(board.id + ": " + failure);
    if (pc::net::stopSignal() != 0) break;
  }
  for (const std::string& failure : failures) std::cerr << kProgram << ": " << failure << "\n";
  if (int signal = pc::net::stopSignal()) pc::net::endBySignal(signal);
  return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  std::optional<Arguments> args = parseArguments(argc, argv, status);
  if (!args) return status;
  pc::net::stopOnSignals();
  try {
    return run(*args);
  } catch (const pc::FileError& e) {
    std::cerr << kProgram << ": " << e.what() << "\n";
    return 1;
  }
}
