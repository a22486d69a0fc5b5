#include "support/watched.h"

#include <gtest/gtest.h>

#include "pc/text/cp437.h"

namespace testing_support {

namespace {
const pc::Cell& cellAt(const Shot& shot, int row, int col) {
  return shot.cells[static_cast<std::size_t>((row - 1) * pc::Screen::kCols + (col - 1))];
}
}  // namespace

std::string Shot::text(int row, int col, int length) const {
  std::string bytes;
  for (int c = col; c < col + length && c <= pc::Screen::kCols; ++c)
    bytes += static_cast<char>(cellAt(*this, row, c).ch);
  return pc::cp437ToUtf8(bytes);
}

std::string Shot::row(int r) const {
  std::string bytes;
  for (int c = 1; c <= pc::Screen::kCols; ++c) bytes += static_cast<char>(cellAt(*this, r, c).ch);
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  return pc::cp437ToUtf8(bytes);
}

int Shot::foreground(int row, int col) const {
  std::uint8_t a = cellAt(*this, row, col).attr;
  return (a & 15) | ((a & 0x80) ? 16 : 0);
}

int Shot::background(int row, int col) const {
  return (cellAt(*this, row, col).attr >> 4) & 7;
}

bool Shot::shows(const std::string& utf8) const {
  for (int r = 1; r <= pc::Screen::kRows; ++r)
    if (row(r).find(utf8) != std::string::npos) return true;
  return false;
}

WatchedMachine::WatchedMachine() : machine_(display_, keys_, clock, tones, programs, printer) {}

Shot WatchedMachine::shoot() {
  Shot shot;
  shot.cells = machine_.screen().cells();
  shot.tonesSoFar = tones.played.size();
  shot.cursorRow = machine_.screen().cursorRow();
  shot.cursorCol = machine_.screen().cursorCol();
  return shot;
}

std::string WatchedMachine::Keys::readKey(double seconds) {
  std::string key = owner_.script.readKey(seconds);
  if (!key.empty()) owner_.atKeys_.push_back(owner_.shoot());
  return key;
}

void WatchedMachine::Shots::present(const pc::Screen& screen) {
  if (screen.version() == lastVersion_) return;
  lastVersion_ = screen.version();
  owner_.shown_.push_back(owner_.shoot());
}

const Shot& WatchedMachine::atKey(std::size_t n) const {
  if (n >= atKeys_.size()) {
    ADD_FAILURE() << "only " << atKeys_.size() << " keys were taken, not key " << n;
    static const Shot kNone{};
    return kNone;
  }
  return atKeys_[n];
}

const Shot* WatchedMachine::firstShowing(const std::string& utf8) const {
  for (const Shot& s : shown_)
    if (s.shows(utf8)) return &s;
  return nullptr;
}

int WatchedMachine::refusalBeeps() const {
  int beeps = 0;
  const auto& t = tones.played;
  for (std::size_t i = 0; i + 2 < t.size(); ++i)
    if (t[i] == testing_support::kRefusalBeep[0] && t[i + 1] == testing_support::kRefusalBeep[1] &&
        t[i + 2] == testing_support::kRefusalBeep[2])
      ++beeps;
  return beeps;
}

}  // namespace testing_support
