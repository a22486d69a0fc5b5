// The PC as the reader sees it: the screen, the keyboard buffer, the clock, the
// speaker, outside programs and the printer, behind one object. The reader never
// touches Linux or the terminal except through this.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/programs/printer.h"
#include "pc/programs/programs.h"
#include "pc/sound/tones.h"
#include "pc/terminal/display.h"
#include "pc/terminal/keys.h"
#include "pc/terminal/screen.h"
#include "pc/text/user_text.h"

namespace pc {

class Machine {
 public:
  Machine(Display& display, KeySource& keys, Clock& clock, Tones& tones, Programs& programs,
          Printer& printer);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Screen& screen() { return screen_; }
  Clock& clock() { return clock_; }
  Printer& printer() { return printer_; }

  // Keyboard. inkey() polls: a waiting key or "" (an empty poll waits a few
  // milliseconds, so a polling loop does not spin the processor). waitKey() blocks on the
  // input until a key comes; keyWithin() until one comes or `seconds` have passed ("").
  std::string inkey();
  std::string waitKey();
  std::string keyWithin(double seconds);
  bool keyWaiting();
  void flushKeys();

  // Pauses `seconds`; a key ends the pause early and stays waiting. True when a key did.
  bool pause(double seconds);
  double timer() { return clock_.secondsSinceMidnight(); }

  void tone(int hz, int ticks);
  void play(const std::vector<Tone>& tune);
  void refusalBeep() { play(kRefusalBeep); }
  void mailTune() { play(kMailTune); }

  // A line input at the cursor: shows "? ", echoes what is typed, ends on Enter.
  // Backspace removes the last character. Blanks at both ends are dropped.
  std::string lineInput(int maxLength = 255);
  // The same, taking no more than fits on the rest of the cursor's row, so what is
  // typed never runs on into the rows below.
  std::string lineInputWithinRow();
  // What the last line input took as the user typed it, in UTF-8: characters CP437 lacks
  // are themselves, not their look-alikes (a search compares the text as written).
  const std::string& lastLineTyped() const { return lastLineTyped_; }

  // Outside programs; the terminal is handed over to those that use it.
  void run(const std::vector<std::string>& argv, Output output = Output::kDiscard);
  // Runs a tool with nothing shown and gives back what it printed.
  std::string runCapturing(const std::vector<std::string>& argv);
  // The editor gets the work file in the user's character set and leaves it in CP437.
  void runEditor(const std::string& command, const std::string& file);
  // The same for a work file kept in UTF-8 (an answer to a UTF-8 board), left in UTF-8.
  void runEditorOnUtf8(const std::string& command, const std::string& file);
  void runShell();
  bool installed(const std::string& program) { return programs_.installed(program); }
  void setProgramVariable(const std::string& name, const std::string& value) {
    programs_.setVariable(name, value);
  }

  void present() { display_.present(screen_); }
  // For a screen reader: decoration drawn as blanks, text typed out shown at once.
  void drawPlain(bool on) {
    plain_ = on;
    display_.drawPlain(on);
  }
  bool drawsPlain() const { return plain_; }

  // The character set of the user's files and programs (UTF-8 unless told otherwise).
  Charset userCharset() const { return userCharset_; }
  void setUserCharset(Charset charset) { userCharset_ = charset; }
  // Speech for what a screen shows: a line queued with say() is spoken the next time
  // the machine waits for the user, by the speaker the program installed; with none
  // installed (silent) nothing is kept. A key already waiting when the machine would
  // speak drops what was queued: the user has answered, it is no longer news.
  // lineInput() says its question, the text before the cursor on its row (or above).
  void say(const std::string& text);
  void installSpeaker(std::function<void(std::vector<std::string>)> speaker);
  // The queued lines, taken away: a caller speaking a page of its own puts them first.
  std::vector<std::string> takeSaid();

 private:
  void poll(double seconds);
  void speakSaid();
  std::string questionAtCursor() const;
  void printProgramOutput(const std::string& text);

  Screen screen_;
  Display& display_;
  KeySource& keys_;
  Clock& clock_;
  Tones& tones_;
  Programs& programs_;
  Printer& printer_;
  std::deque<std::string> buffer_;
  std::deque<std::string> typed_;  // beside each key, the character it stands for
  std::string lastKeyTyped_;       // of the key inkey() gave last
  std::string lastLineTyped_;
  Charset userCharset_ = Charset::kUtf8;
  std::vector<std::string> said_;
  std::function<void(std::vector<std::string>)> speaker_;
  bool speaking_ = false;
  bool plain_ = false;
};

// A poll that finds no key waits this long for one.
inline constexpr double kIdlePollSeconds = 0.01;
// A wait for a key with nothing else due sleeps on the input this long at a time: an idle
// reader wakes once an hour, not a hundred times a second.
inline constexpr double kKeyWaitSeconds = 3600;

}  // namespace pc
