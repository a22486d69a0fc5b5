#include "pc/terminal/terminal.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "pc/terminal/plain_glyphs.h"
#include "pc/terminal/terminal_keys.h"
#include "pc/text/cp437.h"
#include "pc/text/cp437_ascii.h"
#include "pc/text/user_text.h"

namespace pc {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto kWorkingFrame = std::chrono::milliseconds(33);  // about 30 draws a second
constexpr int kEscapeDelayMs = 25;
constexpr wint_t kCtrlC = 3;
constexpr int kInputEndedStatus = 1;
// Empty reads in a row on ready input that mean it has ended (one may be a signal's).
constexpr int kEmptyReadsForEnd = 3;

enum class ColourMode { kSixteen, kEight, kNone };

// Curses numbers the colours with red and blue swapped against the PC.
short cursesColour(int pcColour) {
  static constexpr short kBase[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return static_cast<short>(kBase[pcColour & 7] + (pcColour & 8));
}

// Pair numbers are rotated so that pair 0, which curses draws as white on black,
// stands for the PC's usual light grey on black.
int pairCount(ColourMode mode) {
  return mode == ColourMode::kSixteen ? 128 : 64;
}
int foregroundsPerBackground(ColourMode mode) {
  return mode == ColourMode::kSixteen ? 16 : 8;
}

short pairNumber(ColourMode mode, int foreground, int background) {
  int perBackground = foregroundsPerBackground(mode);
  int index = background * perBackground + (foreground % perBackground);
  int usual = 0 * perBackground + 7;
  return static_cast<short>((index - usual + pairCount(mode)) % pairCount(mode));
}

ColourMode startColours() {
  if (!has_colors() || start_color() != OK) return ColourMode::kNone;
  ColourMode mode = COLORS >= 16 && COLOR_PAIRS >= 128 ? ColourMode::kSixteen
                    : COLORS >= 8 && COLOR_PAIRS >= 64 ? ColourMode::kEight
                                                       : ColourMode::kNone;
  if (mode == ColourMode::kNone) return mode;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  int perBackground = foregroundsPerBackground(mode);
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < perBackground; ++foreground) {
      short pair = pairNumber(mode, foreground, background);
      if (pair != 0) init_pair(pair, cursesColour(foreground), cursesColour(background));
    }
  return mode;
}

bool localeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

bool sameCell(const Cell& a, const Cell& b) {
  return a.ch == b.ch && a.attr == b.attr && a.unicode == b.unicode;
}

using Cells = std::array<Cell, Screen::kRows * Screen::kCols>;

bool isWideLead(const Cells& cells, int index) {
  return cells[index].unicode != 0 && cells[index].unicode != kWideRest &&
         index % Screen::kCols != Screen::kCols - 1 && cells[index + 1].unicode == kWideRest;
}

// A cell shown as the character CP437 lacks: only one that takes the columns its cells
// give it, never a control, a combining mark or one the terminal's locale does not know.
bool showsUnicode(const Cells& cells, int index) {
  char32_t cp = cells[index].unicode;
  if (cp == 0 || cp == kWideRest) return false;
  return wcwidth(static_cast<wchar_t>(cp)) == (isWideLead(cells, index) ? 2 : 1);
}

// What a cell shows: its CP437 glyph, or where the terminal speaks UTF-8 the character
// CP437 lacks. The second cell of a wide character shows nothing of its own (the
// character covers it); 0 then.
wchar_t glyphOf(const Cells& cells, int index, bool utf8, bool plain) {
  const Cell& cell = cells[index];
  if (plain && cell.unicode == 0 && isDecorationGlyph(cell.ch)) return L' ';
  if (!utf8) return static_cast<wchar_t>(kCp437ToAscii[cell.ch]);
  if (cell.unicode == kWideRest && index % Screen::kCols != 0 && isWideLead(cells, index - 1) &&
      showsUnicode(cells, index - 1))
    return L'\0';
  if (showsUnicode(cells, index)) return static_cast<wchar_t>(cell.unicode);
  return static_cast<wchar_t>(kCp437ToUnicode[cell.ch]);
}

// The terminal that is in raw mode now, for restoring it on the way out of a crash.
struct ActiveTerminal {
  bool inRawMode = false;
  std::terminate_handler previousTerminate = nullptr;
};
ActiveTerminal& activeTerminal() {
  static ActiveTerminal active;
  return active;
}

void restoreActiveTerminal() {
  if (!activeTerminal().inRawMode) return;
  activeTerminal().inRawMode = false;
  endwin();
}

// A dropped terminal (SIGHUP) is only noted here, where little is safe to do; the next
// wait for a key or a draw restores the terminal and ends the program.
volatile std::sig_atomic_t hangUpPending = 0;

void noteHangUp(int) {
  hangUpPending = 1;
}

// Only when nobody chose otherwise (a program started to ignore hang-ups keeps doing so).
void noteHangUps() {
  struct sigaction current {};
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction noting {};
  noting.sa_handler = noteHangUp;
  sigemptyset(&noting.sa_mask);
  sigaction(SIGHUP, &noting, nullptr);
}

// The end of a dropped terminal: modes put back, then the hang-up takes its usual course.
[[noreturn]] void endAsHungUp() {
  restoreActiveTerminal();
  std::signal(SIGHUP, SIG_DFL);
  sigset_t hangUp;
  sigemptyset(&hangUp);
  sigaddset(&hangUp, SIGHUP);
  sigprocmask(SIG_UNBLOCK, &hangUp, nullptr);
  std::raise(SIGHUP);
  std::_Exit(128 + SIGHUP);
}

// Input that ended (no terminal, or one that went away while hang-ups are ignored) ends
// the program as a dropped terminal does, with a line that says why.
[[noreturn]] void endForLostInput() {
  restoreActiveTerminal();
  static constexpr char kWhy[] = "The terminal's input has ended.\n";
  ssize_t written = ::write(STDERR_FILENO, kWhy, sizeof kWhy - 1);
  (void)written;
  std::_Exit(kInputEndedStatus);
}

void endIfHungUp() {
  if (hangUpPending) endAsHungUp();
}

// Whether standard input has ended or failed: it reports ready (or hung up) yet curses
// read nothing from it.
bool inputLooksEnded() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) <= 0) return false;
  return (input.revents & (POLLERR | POLLHUP | POLLNVAL | POLLIN)) != 0;
}

[[noreturn]] void restoreThenTerminate() {
  restoreActiveTerminal();
  std::terminate_handler previous = activeTerminal().previousTerminate;
  if (previous) previous();
  std::abort();
}

}  // namespace

struct Terminal::State {
  SCREEN* screen = nullptr;
  bool utf8 = false;
  std::string lastTyped;  // the last key's character, where CP437 lacks it
  ColourMode colours = ColourMode::kNone;
  bool suspended = false;
  bool plain = false;  // decoration drawn as blanks

  // What the terminal shows now, so only changed cells are drawn.
  std::array<Cell, Screen::kRows * Screen::kCols> shown{};
  bool shownValid = false;
  const Screen* lastScreen = nullptr;
  std::uint64_t lastVersion = 0;
  int cursorRow = 0, cursorCol = 0;
  int cursorVisibility = -1;
  SteadyClock::time_point lastDrawn{};
  int emptyReads = 0;

  // A read that found nothing though input was ready: after a few in a row, input ended.
  void noteEmptyRead() {
    if (!inputLooksEnded()) {
      emptyReads = 0;
      return;
    }
    if (++emptyReads >= kEmptyReadsForEnd) endForLostInput();
  }

  bool tooSmall() const { return LINES < kMinimumRows || COLS < kMinimumCols; }

  // On a larger terminal the screen stands in the middle, not in the top-left corner.
  int top() const { return std::max(0, (LINES - Screen::kRows) / 2); }
  int left() const { return std::max(0, (COLS - Screen::kCols) / 2); }
  void moveToCursor() const { wmove(stdscr, top() + cursorRow - 1, left() + cursorCol - 1); }

  void drawCell(int index, const Cells& cells) const {
    const Cell& cell = cells[index];
    wchar_t shownGlyph = glyphOf(cells, index, utf8, plain);
    if (shownGlyph == L'\0') return;
    int foreground = cell.attr & 0x0F;
    int background = (cell.attr >> 4) & 0x07;
    attr_t attrs = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
    short pair = 0;
    if (colours == ColourMode::kNone) {
      if (foreground & 8) attrs |= A_BOLD;
      if (background != 0) attrs |= A_REVERSE;
    } else {
      if (colours == ColourMode::kEight && (foreground & 8)) attrs |= A_BOLD;
      pair = pairNumber(colours, foreground, background);
    }
    wchar_t glyph[2] = {shownGlyph, L'\0'};
    cchar_t out;
    setcchar(&out, glyph, attrs, pair, nullptr);
    // The bottom-right cell reports an error (the cursor cannot move on) but is drawn.
    mvwadd_wch(stdscr, top() + index / Screen::kCols, left() + index % Screen::kCols, &out);
  }

  void drawCells(const Screen& screen) {
    const auto& cells = screen.cells();
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
      if (shownValid && sameCell(cells[i], shown[i])) continue;
      // A wide character and the cell it covers are drawn together.
      if (i % Screen::kCols != 0 && cells[i].unicode == kWideRest) drawCell(i - 1, cells);
      drawCell(i, cells);
      if (i % Screen::kCols != Screen::kCols - 1 && shown[i + 1].unicode == kWideRest)
        drawCell(i + 1, cells);
      shown[i] = cells[i];
    }
    shownValid = true;
    lastScreen = &screen;
    lastVersion = screen.version();
  }

  void placeCursor(const Screen& screen) {
    int visibility = screen.cursorVisible() ? 1 : 0;
    if (visibility != cursorVisibility) {
      curs_set(visibility);
      cursorVisibility = visibility;
    }
    cursorRow = screen.cursorRow();
    cursorCol = screen.cursorCol();
    moveToCursor();
  }

  bool unchanged(const Screen& screen) const {
    return shownValid && lastScreen == &screen && lastVersion == screen.version() &&
           cursorRow == screen.cursorRow() && cursorCol == screen.cursorCol() &&
           cursorVisibility == (screen.cursorVisible() ? 1 : 0);
  }

  // Draws what was last shown again, on a terminal that lost it.
  void redrawShown() {
    clearok(curscr, TRUE);
    werase(stdscr);
    bool had = shownValid;
    shownValid = false;
    if (had) {
      for (int i = 0; i < static_cast<int>(shown.size()); ++i) drawCell(i, shown);
      shownValid = true;
      moveToCursor();
    }
    wrefresh(stdscr);
  }

  static std::string tooSmallLine() {
    char line[96];
    std::snprintf(line, sizeof line,
                  "ZORAVEL needs a terminal of at least %d x %d; this one is %dx%d.", kMinimumCols,
                  kMinimumRows, COLS, LINES);
    return line;
  }

  // One line of text, broken between words where the terminal is too narrow for it.
  void showTooSmall() const {
    std::string text = tooSmallLine();
    const char* line = text.c_str();
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    int row = 0, col = 0;
    for (const char* word = line; *word && row < LINES;) {
      int length = static_cast<int>(std::strcspn(word, " "));
      if (col > 0 && col + 1 + length > COLS) {
        ++row;
        col = 0;
      } else if (col > 0) {
        ++col;
      }
      if (row < LINES) mvwaddnstr(stdscr, row, col, word, std::min(length, COLS));
      col += length;
      word += length;
      while (*word == ' ') ++word;
    }
    wrefresh(stdscr);
  }

  // Blocks until the terminal is large enough again; Ctrl+C still ends the program.
  void waitForRoom() {
    bool waited = false;
    while (tooSmall()) {
      waited = true;
      showTooSmall();
      wtimeout(stdscr, -1);
      wint_t ch = 0;
      int got = wget_wch(stdscr, &ch);
      endIfHungUp();
      if (got == OK && ch == kCtrlC) endWhileTooSmall();
      if (got == ERR) noteEmptyRead();
    }
    if (waited) redrawShown();
  }

  // Ctrl+C ends the program as it would anywhere; the reason it was waiting stays
  // written under the shell's prompt.
  [[noreturn]] static void endWhileTooSmall() {
    std::string why = tooSmallLine() + "\n";
    restoreActiveTerminal();
    ssize_t written = ::write(STDERR_FILENO, why.data(), why.size());
    (void)written;
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    std::_Exit(128 + SIGINT);
  }

  void handleResize() {
    if (tooSmall())
      waitForRoom();
    else
      redrawShown();
  }
};

Terminal::Terminal() : state_(std::make_unique<State>()) {
  std::setlocale(LC_ALL, "");
  // Only the character set is wanted; numbers keep the C form whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  state_->utf8 = localeIsUtf8();
  state_->screen = newterm(nullptr, stdout, stdin);
  if (!state_->screen) throw std::runtime_error("cannot use this terminal (is TERM set?)");
  set_term(state_->screen);
  set_escdelay(kEscapeDelayMs);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  state_->colours = startColours();
  werase(stdscr);
  activeTerminal().inRawMode = true;
  activeTerminal().previousTerminate = std::set_terminate(restoreThenTerminate);
  noteHangUps();
  // A file size limit then fails the write ("Disk full") instead of killing us raw.
  std::signal(SIGXFSZ, SIG_IGN);
  static const bool atExitRegistered = std::atexit(restoreActiveTerminal) == 0;
  (void)atExitRegistered;
}

Terminal::~Terminal() {
  std::set_terminate(activeTerminal().previousTerminate);
  restoreActiveTerminal();
  delscreen(state_->screen);
}

void Terminal::drawPlain(bool on) {
  if (state_->plain == on) return;
  state_->plain = on;
  state_->shownValid = false;  // every cell again, in the new way
}

void Terminal::present(const Screen& screen) {
  endIfHungUp();
  if (state_->suspended) return;
  if (state_->tooSmall()) state_->waitForRoom();
  state_->lastDrawn = SteadyClock::now();
  if (state_->unchanged(screen)) return;
  state_->drawCells(screen);
  state_->placeCursor(screen);
  wrefresh(stdscr);
}

void Terminal::presentWhileWorking(const Screen& screen) {
  if (SteadyClock::now() - state_->lastDrawn < kWorkingFrame) return;
  present(screen);
}

void Terminal::suspend() {
  if (state_->suspended) return;
  endwin();
  activeTerminal().inRawMode = false;
  state_->suspended = true;
}

// The rows down to the cursor as plain lines in the user's character set, so a shell
// prompt appears under them as it would have on the PC's screen.
void Terminal::suspendKeepingText(const Screen& screen) {
  if (state_->suspended) return;
  suspend();
  std::string text;
  for (int row = 1; row <= screen.cursorRow(); ++row) {
    std::string cells = screen.rowText(row);
    if (row == screen.cursorRow()) cells.resize(static_cast<std::size_t>(screen.cursorCol() - 1));
    std::size_t end = cells.find_last_not_of(' ');
    cells.resize(end == std::string::npos ? 0 : end + 1);
    for (unsigned char c : cells) {
      if (state_->utf8)
        appendUtf8(text, kCp437ToUnicode[c]);
      else
        text += kCp437ToAscii[c];
    }
    if (row < screen.cursorRow()) text += "\n";
  }
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

void Terminal::resume() {
  if (!state_->suspended) return;
  state_->suspended = false;
  activeTerminal().inRawMode = true;
  reset_prog_mode();
  state_->cursorVisibility = -1;
  state_->handleResize();
}

void Terminal::bell() {
  beep();
}

std::string Terminal::readKey(double seconds) {
  if (state_->suspended) return {};
  const auto deadline =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                               std::chrono::duration<double>(seconds > 0 ? seconds : 0));
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    wtimeout(stdscr, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    wint_t ch = 0;
    int got = wget_wch(stdscr, &ch);
    endIfHungUp();
    if (got == ERR) {
      // A wait cut short says nothing more; one that found input ready but empty may
      // mean the input is gone.
      if (SteadyClock::now() >= deadline) return {};
      state_->noteEmptyRead();
      continue;
    }
    state_->emptyReads = 0;
    state_->lastTyped.clear();
    if (got != KEY_CODE_YES && ch > 127 && !cp437Byte(static_cast<char32_t>(ch)))
      appendUtf8(state_->lastTyped, static_cast<char32_t>(ch));
    if (got == KEY_CODE_YES && ch == KEY_RESIZE) {
      state_->handleResize();
    } else {
      std::string key = pcKeyFromTerminal(got == KEY_CODE_YES, static_cast<int>(ch));
      if (!key.empty()) return key;
    }
    if (SteadyClock::now() >= deadline) return {};
  }
}

std::string Terminal::typedOfLastKey() const {
  return state_->lastTyped;
}

}  // namespace pc
