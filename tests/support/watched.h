// A headless machine that keeps what the screen showed: at each key the program took,
// and every time it was shown with something new, so a test can look at screens that
// later steps draw over.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/terminal/scripted_keys.h"

namespace testing_support {

// The tunes as the PC played them, written out here so that a change to the machine's
// own constants shows as a failing test.
inline const std::vector<pc::Tone> kRefusalBeep = {{189, 1}, {399, 1}, {199, 1}};
inline const std::vector<pc::Tone> kMailTune = {{1637, 1}, {1500, 1}, {1637, 1}, {1500, 1}};

// A copy of the screen's cells at one moment.
struct Shot {
  std::array<pc::Cell, pc::Screen::kRows * pc::Screen::kCols> cells;
  std::size_t tonesSoFar = 0;                            // tones played before it
  int cursorRow = 1, cursorCol = 1;                      // where the terminal puts it
  std::string text(int row, int col, int length) const;  // UTF-8
  std::string row(int row) const;                        // trailing blanks removed, UTF-8
  int foreground(int row, int col) const;                // +16 when blinking
  int background(int row, int col) const;
  bool shows(const std::string& utf8) const;  // anywhere on the screen
};

class WatchedMachine {
 public:
  WatchedMachine();
  pc::Machine& machine() { return machine_; }
  pc::Screen& screen() { return machine_.screen(); }

  // The screen as it stood when the program took key `n` of the script (from 0).
  const Shot& atKey(std::size_t n) const;
  std::size_t keysTaken() const { return atKeys_.size(); }
  // The first screen shown that holds the text, or null.
  const Shot* firstShowing(const std::string& utf8) const;
  // How many refusal beeps were sounded, in all.
  int refusalBeeps() const;

  pc::VirtualClock clock;
  pc::ScriptedKeys script{clock};
  pc::RecordedTones tones;
  pc::RecordedPrograms programs;
  pc::RecordedPrinter printer;

 private:
  class Keys : public pc::KeySource {
   public:
    explicit Keys(WatchedMachine& owner) : owner_(owner) {}
    std::string readKey(double seconds) override;
    std::string typedOfLastKey() const override { return owner_.script.typedOfLastKey(); }

   private:
    WatchedMachine& owner_;
  };
  class Shots : public pc::Display {
   public:
    explicit Shots(WatchedMachine& owner) : owner_(owner) {}
    void present(const pc::Screen& screen) override;

   private:
    WatchedMachine& owner_;
    std::uint64_t lastVersion_ = ~std::uint64_t{0};
  };

  Shot shoot();

  Keys keys_{*this};
  Shots display_{*this};
  std::vector<Shot> atKeys_;
  std::vector<Shot> shown_;
  pc::Machine machine_;
};

}  // namespace testing_support
