#include "e2e/tmux.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

constexpr auto kPollInterval = 20ms;
constexpr const char* kSession = "e2e";

// The test's own tmux server: no status line (every row belongs to the program), and the
// pane stays, silently, when the program ends, so its last screen can still be read.
const std::vector<std::pair<std::string, std::string>> kServerOptions = {
    {"status", "off"},
    {"remain-on-exit", "on"},
    {"remain-on-exit-format", ""},
    {"default-terminal", "tmux-256color"},
    {"escape-time", "0"},
};

// Runs a program with an argument vector (no shell) and returns what it wrote to stdout.
std::string runProgram(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (spawned == 0) {
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
      if (n > 0)
        out.append(buffer, static_cast<std::size_t>(n));
      else if (errno != EINTR)
        break;
    }
  }
  close(fds[0]);
  if (spawned != 0)
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));
  int waitStatus = 0;
  while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  return out;
}

std::string uniqueSocketName() {
  static std::atomic<int> counter{0};
  return "zoravel-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trimRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The environment of the program in the pane: a UTF-8 locale and a 256-colour terminal,
// then the test's own variables.
// A shell around it writes its exit status to `statusFile` when it ends: tmux may take
// long to collect a pane's status under load.
std::vector<std::string> commandWithEnvironment(const TmuxOptions& options,
                                                const std::string& statusFile) {
  std::vector<std::string> argv = {"/bin/sh",
                                   "-c",
                                   "status=$1; shift; \"$@\"; echo $? > \"$status\"",
                                   "sh",
                                   statusFile,
                                   "env",
                                   "-u",
                                   "TMUX",
                                   "--",
                                   "TERM=tmux-256color",
                                   "LANG=C.UTF-8",
                                   "LC_ALL=C.UTF-8"};
  for (const auto& [name, value] : options.env) argv.push_back(name + "=" + value);
  argv.insert(argv.end(), options.command.begin(), options.command.end());
  return argv;
}

// tmux splits its argument list at an argument that ends in ';' unless it is escaped.
std::string escapeTrailingSemicolon(std::string_view text) {
  std::string s(text);
  if (!s.empty() && s.back() == ';') s.insert(s.size() - 1, "\\");
  return s;
}

// --- SGR parsing for capture-pane -e ---------------------------------------------

// Curses order (red before blue) to the PC's order; the mapping is its own inverse.
int pcColourFromAnsi(int ansi) {
  static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[ansi & 7] + (ansi & 8);
}

void applySgr(CellColour& c, const std::vector<int>& codes) {
  if (codes.empty()) {
    c = CellColour{};
    return;
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    int code = codes[i];
    if (code == 0)
      c = CellColour{};
    else if (code == 1)
      c.bold = true;
    else if (code == 22)
      c.bold = false;
    else if (code == 5 || code == 6)
      c.blink = true;
    else if (code == 25)
      c.blink = false;
    else if (code == 7)
      c.reverse = true;
    else if (code == 27)
      c.reverse = false;
    else if (code >= 30 && code <= 37)
      c.foreground = pcColourFromAnsi(code - 30);
    else if (code >= 90 && code <= 97)
      c.foreground = pcColourFromAnsi(code - 90 + 8);
    else if (code == 39)
      c.foreground = 7;
    else if (code >= 40 && code <= 47)
      c.background = pcColourFromAnsi(code - 40);
    else if (code >= 100 && code <= 107)
      c.background = pcColourFromAnsi(code - 100 + 8);
    else if (code == 49)
      c.background = 0;
    else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      int n = codes[i + 2];
      int pc = n < 16 ? pcColourFromAnsi(n) : -1;  // beyond the 16 colours: no PC colour
      (code == 38 ? c.foreground : c.background) = pc;
      i += 2;
    } else if ((code == 38 || code == 48) && i + 4 < codes.size() && codes[i + 1] == 2) {
      (code == 38 ? c.foreground : c.background) = -1;
      i += 4;
    }
  }
}

std::vector<int> sgrCodes(std::string_view params) {
  std::vector<int> codes;
  int value = 0;
  bool any = false;
  for (char ch : params) {
    if (ch >= '0' && ch <= '9') {
      value = value * 10 + (ch - '0');
      any = true;
    } else if (ch == ';' || ch == ':') {
      codes.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  if (any || !codes.empty()) codes.push_back(any ? value : 0);
  return codes;
}

std::size_t utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// --- ColouredScreen ----------------------------------------------------------------

ColouredScreen::ColouredScreen(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows * cols)) {}

std::string ColouredScreen::text(int row, int col, int length) const {
  std::string out;
  for (int c = col; c < col + length && c <= cols_; ++c) out += glyph(row, c);
  return out;
}

ColouredScreen ColouredScreen::parse(std::string_view captured, int rows, int cols) {
  ColouredScreen screen(rows, cols);
  CellColour current;
  int row = 1, col = 1;
  for (std::size_t i = 0; i < captured.size();) {
    unsigned char ch = static_cast<unsigned char>(captured[i]);
    if (ch == '\033' && i + 1 < captured.size() && captured[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7E)) ++end;
      if (end < captured.size() && captured[end] == 'm')
        applySgr(current, sgrCodes(captured.substr(i + 2, end - i - 2)));
      i = end + 1;
      continue;
    }
    if (ch == '\n') {
      ++row;
      col = 1;
      ++i;
      continue;
    }
    std::size_t length = std::min(utf8Length(ch), captured.size() - i);
    if (row <= rows && col <= cols) {
      Cell& cell = screen.cell(row, col);
      cell.glyph = std::string(captured.substr(i, length));
      cell.colour = current;
    }
    ++col;
    i += length;
  }
  return screen;
}

// --- TmuxSession -------------------------------------------------------------------

TmuxSession::TmuxSession(TmuxOptions options)
    : socket_(uniqueSocketName()), cols_(options.cols), rows_(options.rows) {
  if (options.command.empty()) throw std::invalid_argument("TmuxSession needs a command");
  std::vector<std::string> args = {"start-server"};
  for (const auto& [name, value] : kServerOptions)
    args.insert(args.end(), {";", "set-option", "-g", name, value});
  if (!options.alternateScreen)
    args.insert(args.end(), {";", "set-option", "-g", "alternate-screen", "off"});
  args.insert(args.end(), {";", "new-session", "-d", "-s", kSession, "-x", std::to_string(cols_),
                           "-y", std::to_string(rows_), "-c", options.cwd.string()});
  statusFile_ = (std::filesystem::temp_directory_path() / (socket_ + ".status")).string();
  for (std::string& a : commandWithEnvironment(options, statusFile_))
    args.push_back(escapeTrailingSemicolon(a));
  tmux(std::move(args));
  socketPath_ = tmux({"display-message", "-p", "-t", target(), "#{socket_path}"});
  while (!socketPath_.empty() && std::isspace(static_cast<unsigned char>(socketPath_.back())))
    socketPath_.pop_back();
}

TmuxSession::~TmuxSession() {
  try {
    tmux({"kill-server"});
  } catch (...) {
    // A session that is already gone needs no killing.
  }
  // The server leaves its socket behind.
  std::error_code ignored;
  if (!socketPath_.empty()) std::filesystem::remove(socketPath_, ignored);
  std::filesystem::remove(statusFile_, ignored);
}

std::string TmuxSession::tmux(std::vector<std::string> args) const {
  std::vector<std::string> argv = {"env", "LC_ALL=C.UTF-8", "tmux", "-u",
                                   "-L",  socket_,          "-f",   "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv);
}

std::string TmuxSession::target() const {
  return std::string(kSession) + ":0.0";
}

void TmuxSession::sendKeys(std::string_view literalText) {
  if (literalText.empty()) return;
  tmux({"send-keys", "-t", target(), "-l", "--", escapeTrailingSemicolon(literalText)});
}

void TmuxSession::sendKeys(Key key, int times) {
  for (int i = 0; i < times; ++i) tmux({"send-keys", "-t", target(), std::string(key.name)});
}

std::vector<std::string> TmuxSession::capture() const {
  std::vector<std::string> rows = splitLines(tmux({"capture-pane", "-p", "-t", target()}));
  for (std::string& r : rows) r = trimRight(std::move(r));
  rows.resize(static_cast<std::size_t>(rows_));
  return rows;
}

std::string TmuxSession::row(int row) const {
  std::vector<std::string> rows = capture();
  return row >= 1 && row <= static_cast<int>(rows.size()) ? rows[row - 1] : std::string();
}

std::string TmuxSession::screenText() const {
  std::string out;
  for (const std::string& r : capture()) out += r + "\n";
  return out;
}

ColouredScreen TmuxSession::captureWithColours() const {
  return ColouredScreen::parse(tmux({"capture-pane", "-p", "-e", "-N", "-t", target()}), rows_,
                               cols_);
}

bool TmuxSession::waitForText(std::string_view text, std::chrono::milliseconds timeout) const {
  return waitUntil([&] { return screenText().find(text) != std::string::npos; }, timeout);
}

bool TmuxSession::waitForTextGone(std::string_view text, std::chrono::milliseconds timeout) const {
  return waitUntil([&] { return screenText().find(text) == std::string::npos; }, timeout);
}

bool TmuxSession::waitForCursor(int row, int col, std::chrono::milliseconds timeout) const {
  std::string wanted = std::to_string(col - 1) + "," + std::to_string(row - 1);
  return waitUntil(
      [&] {
        std::string at = tmux({"display-message", "-p", "-t", target(), "#{cursor_x},#{cursor_y}"});
        return at.substr(0, at.find_first_of("\r\n")) == wanted;
      },
      timeout);
}

bool TmuxSession::waitForExit(std::chrono::milliseconds timeout) {
  return waitUntil(
      [&] {
        std::ifstream status(statusFile_);
        std::string text;
        if (!std::getline(status, text) || text.empty()) return false;
        exitStatus_ = std::atoi(text.c_str());
        return true;
      },
      timeout);
}

void TmuxSession::resize(int cols, int rows) {
  tmux({"resize-window", "-t", target(), "-x", std::to_string(cols), "-y", std::to_string(rows)});
  cols_ = cols;
  rows_ = rows;
}

}  // namespace e2e
