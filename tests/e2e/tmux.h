// Runs a program in a detached tmux session of a fixed size, as a person at a terminal
// would: type keys, read the screen (text and colours), wait for a text to appear.
//
//   e2e::TmuxSession s({.command = {zoravel, "/S"}, .cwd = dir, .env = {{"K", "V"}}});
//   ASSERT_TRUE(s.waitForText("MAIN MENU")) << s.screenText();
//   s.sendKeys("q");
//   s.sendKeys(e2e::key::Enter);
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// A key by its tmux name.
struct Key {
  std::string_view name;
};

namespace key {
inline constexpr Key Enter{"Enter"}, Escape{"Escape"}, Tab{"Tab"}, Backspace{"BSpace"};
inline constexpr Key Up{"Up"}, Down{"Down"}, Left{"Left"}, Right{"Right"};
inline constexpr Key PageUp{"PPage"}, PageDown{"NPage"}, Home{"Home"}, End{"End"};
inline constexpr Key Delete{"DC"}, Insert{"IC"}, CtrlC{"C-c"};
inline constexpr Key F1{"F1"}, F2{"F2"}, F3{"F3"}, F4{"F4"}, F5{"F5"};
inline constexpr Key F6{"F6"}, F7{"F7"}, F8{"F8"}, F9{"F9"}, F10{"F10"};
}  // namespace key

// Checks `done` until it holds; false when `timeout` passed first. The timeout only
// guards a failure. Every journey's wait for a file, a log or a process goes through it.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s);

struct TmuxOptions {
  std::vector<std::string> command = {};  // program and arguments, run without a shell
  std::filesystem::path cwd = std::filesystem::current_path();
  std::vector<std::pair<std::string, std::string>> env = {};  // added to the environment
  int cols = 80;
  int rows = 25;
  // False: a terminal without an alternate screen, so the program's last screen (the
  // goodbye) stays on the pane after it ends, however short a time it was shown.
  bool alternateScreen = true;
};

// A cell's colours in PC colour numbers (0 black, 1 blue, ... 15 white). The terminal's
// default colours count as light grey (7) on black (0).
struct CellColour {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// The pane as cells: each cell's glyph (UTF-8) and colours. Rows and columns count from 1.
class ColouredScreen {
 public:
  ColouredScreen(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const std::string& glyph(int row, int col) const { return cell(row, col).glyph; }
  const CellColour& colour(int row, int col) const { return cell(row, col).colour; }
  std::string text(int row, int col, int length) const;

  // Parses the output of `capture-pane -e`: text with SGR escape sequences.
  static ColouredScreen parse(std::string_view captured, int rows, int cols);

 private:
  struct Cell {
    std::string glyph = " ";
    CellColour colour;
  };
  Cell& cell(int row, int col) { return cells_[(row - 1) * cols_ + (col - 1)]; }
  const Cell& cell(int row, int col) const { return cells_[(row - 1) * cols_ + (col - 1)]; }
  int rows_, cols_;
  std::vector<Cell> cells_;
};

class TmuxSession {
 public:
  explicit TmuxSession(TmuxOptions options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Types the text exactly as given (no key names are interpreted).
  void sendKeys(std::string_view literalText);
  // Presses a named key, `times` times.
  void sendKeys(Key key, int times = 1);

  std::vector<std::string> capture() const;  // the rows, UTF-8, trailing blanks removed
  std::string row(int row) const;            // one row (from 1), trailing blanks removed
  std::string screenText() const;            // all rows, one per line: for failure messages
  ColouredScreen captureWithColours() const;

  // Polls the pane until `text` shows somewhere on it; false when `timeout` passed first.
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = 10s) const;
  // Polls until `text` is gone from the pane.
  bool waitForTextGone(std::string_view text, std::chrono::milliseconds timeout = 10s) const;
  // Polls until the terminal's cursor stands at row, col (from 1).
  bool waitForCursor(int row, int col, std::chrono::milliseconds timeout = 10s) const;
  // Polls until the program has ended; its exit status is then in exitStatus().
  bool waitForExit(std::chrono::milliseconds timeout = 10s);
  int exitStatus() const { return exitStatus_; }

  void resize(int cols, int rows);
  int cols() const { return cols_; }
  int rows() const { return rows_; }

 private:
  std::string tmux(std::vector<std::string> args) const;  // runs a tmux command, its output
  std::string target() const;

  std::string socket_;
  std::string statusFile_;  // the program's exit status, written when it ends
  std::string socketPath_;
  int cols_, rows_;
  int exitStatus_ = -1;
};

}  // namespace e2e
