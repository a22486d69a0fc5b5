#include "pc/machine.h"

#include <algorithm>

#include <utility>

#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"

namespace pc {

Machine::Machine(Display& display, KeySource& keys, Clock& clock, Tones& tones, Programs& programs,
                 Printer& printer)
    : display_(display),
      keys_(keys),
      clock_(clock),
      tones_(tones),
      programs_(programs),
      printer_(printer) {
  screen_.onChange([this] { display_.presentWhileWorking(screen_); });
}

void Machine::say(const std::string& text) {
  if (speaker_ && !text.empty()) said_.push_back(text);
}

void Machine::installSpeaker(std::function<void(std::vector<std::string>)> speaker) {
  speaker_ = std::move(speaker);
  said_.clear();
}

std::vector<std::string> Machine::takeSaid() {
  return std::exchange(said_, {});
}

// Only when no key is waiting: a key the user already pressed is an answer, and what
// the screen would say of itself is no longer news.
void Machine::speakSaid() {
  if (!buffer_.empty()) said_.clear();
  if (said_.empty() || speaking_) return;
  speaking_ = true;
  speaker_(takeSaid());
  speaking_ = false;
}

void Machine::poll(double seconds) {
  speakSaid();
  display_.present(screen_);
  std::string key = keys_.readKey(seconds);
  if (key.empty()) return;
  buffer_.push_back(std::move(key));
  typed_.push_back(keys_.typedOfLastKey());
}

std::string Machine::inkey() {
  if (buffer_.empty()) poll(kIdlePollSeconds);
  if (buffer_.empty()) return {};
  std::string key = std::move(buffer_.front());
  buffer_.pop_front();
  lastKeyTyped_ = std::move(typed_.front());
  typed_.pop_front();
  return key;
}

std::string Machine::waitKey() {
  while (buffer_.empty()) poll(kKeyWaitSeconds);
  return inkey();
}

std::string Machine::keyWithin(double seconds) {
  if (!pause(seconds)) return {};
  return inkey();
}

bool Machine::keyWaiting() {
  if (buffer_.empty()) poll(0);
  return !buffer_.empty();
}

void Machine::flushKeys() {
  buffer_.clear();
  typed_.clear();
  for (std::string k = keys_.readKey(0); !k.empty(); k = keys_.readKey(0)) {
  }
}

bool Machine::pause(double seconds) {
  double waited = 0;
  while (waited < seconds) {
    if (!buffer_.empty()) return true;
    double before = clock_.secondsSinceMidnight();
    // One wait on the input for the rest of it: a key or the time ends it.
    double step = seconds - waited;
    poll(clock_.deviceSeconds(step));
    double after = clock_.secondsSinceMidnight();
    double passed = after >= before ? after - before : after + 86400.0 - before;
    // A key source that returns at once still lets the pause end.
    waited += passed > 0 ? passed : step;
  }
  return !buffer_.empty();
}

void Machine::tone(int hz, int ticks) {
  display_.present(screen_);
  tones_.tone(hz, ticks);
}

void Machine::play(const std::vector<Tone>& tune) {
  display_.present(screen_);
  tones_.play(tune);
}

// The question of a line input: what stands before the answer on its row, else the
// nearest row above it that holds text.
std::string Machine::questionAtCursor() const {
  constexpr int kRowsLookedUp = 4;
  int row = screen_.row();
  std::string before = trimBlanks(screen_.text(row, 1, screen_.cursorCol() - 1));
  for (int above = row - 1; before.empty() && above >= 1 && above >= row - kRowsLookedUp; --above)
    before = trimBlanks(screen_.text(above, 1, Screen::kCols));
  return before;
}

std::string Machine::lineInput(int maxLength) {
  say(questionAtCursor());
  screen_.print("? ");
  std::string typed;
  std::string asTyped;  // UTF-8
  for (;;) {
    std::string key = waitKey();
    if (key.size() != 1) continue;
    char c = key[0];
    if (c == kEnter) break;
    if (c == kBackspace || c == 127) {
      if (typed.empty()) continue;
      typed.pop_back();
      while (!asTyped.empty() && (static_cast<unsigned char>(asTyped.back()) & 0xC0) == 0x80)
        asTyped.pop_back();
      if (!asTyped.empty()) asTyped.pop_back();
      int col = screen_.cursorCol() - (screen_.col() > Screen::kCols ? 0 : 1);
      screen_.locate(screen_.row(), col);
      screen_.print(" ");
      screen_.locate(screen_.row(), col);
      continue;
    }
    if (static_cast<unsigned char>(c) < 32 || static_cast<int>(typed.size()) >= maxLength) continue;
    typed += c;
    asTyped += lastKeyTyped_.empty() ? cp437ToUtf8(std::string_view(&c, 1)) : lastKeyTyped_;
    screen_.print(std::string_view(&c, 1));
  }
  screen_.newLine();
  lastLineTyped_ = trimBlanks(asTyped);
  return trimBlanks(typed);
}

std::string Machine::lineInputWithinRow() {
  constexpr int kPromptWidth = 2;  // "? "
  return lineInput(std::max(0, Screen::kCols + 1 - kPromptWidth - screen_.cursorCol()));
}

void Machine::printProgramOutput(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (end == std::string::npos) {
      screen_.print(line);
      break;
    }
    screen_.printLine(line);
    start = end + 1;
  }
}

// Whatever an outside program does, the user sees the screen as it stands when it
// starts: a throttled redraw may not have shown the last changes yet.
void Machine::run(const std::vector<std::string>& argv, Output output) {
  display_.present(screen_);
  if (output == Output::kScreen) {
    printProgramOutput(programs_.runCapturing(argv, Output::kScreen));
    display_.present(screen_);
    return;
  }
  if (output == Output::kTerminal) display_.suspend();
  programs_.run(argv, output);
  if (output == Output::kTerminal) display_.resume();
  display_.present(screen_);
}

std::string Machine::runCapturing(const std::vector<std::string>& argv) {
  display_.present(screen_);
  std::string text = programs_.runCapturing(argv, Output::kCapture);
  display_.present(screen_);
  return text;
}

void Machine::runEditor(const std::string& command, const std::string& file) {
  if (files::exists(file))
    files::replaceAtomically(file, cp437ToUser(files::readAll(file), userCharset_));
  display_.present(screen_);
  display_.suspend();
  programs_.runEditor(command, file);
  // An editor may also have removed the file: nothing to bring back then.
  if (files::exists(file))
    files::replaceAtomically(file, userToCp437(files::readAll(file), userCharset_));
  display_.resume();
  display_.present(screen_);
}

void Machine::runEditorOnUtf8(const std::string& command, const std::string& file) {
  if (files::exists(file))
    files::replaceAtomically(file, utf8ToUser(files::readAll(file), userCharset_));
  display_.present(screen_);
  display_.suspend();
  programs_.runEditor(command, file);
  if (files::exists(file))
    files::replaceAtomically(file, userToUtf8(files::readAll(file), userCharset_));
  display_.resume();
  display_.present(screen_);
}

void Machine::runShell() {
  display_.present(screen_);
  display_.suspendKeepingText(screen_);
  programs_.runShell();
  display_.resume();
  display_.present(screen_);
}

}  // namespace pc
