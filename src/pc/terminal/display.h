// Shows the Screen somewhere: on the user's terminal, or nowhere (tests).
#pragma once

#include "pc/terminal/screen.h"

namespace pc {

class Display {
 public:
  virtual ~Display() = default;
  virtual void present(const Screen& screen) = 0;     // draw now (before waiting)
  virtual void presentWhileWorking(const Screen&) {}  // throttled redraw during work
  virtual void suspend() {}                           // hand the terminal to a program
  // As suspend(), for a program that writes below what the screen shows (the shell):
  // the screen's text down to the cursor stays on the terminal.
  virtual void suspendKeepingText(const Screen&) { suspend(); }
  virtual void resume() {}  // take it back (redraw follows)
  virtual void bell() {}
  // On: the glyphs that only decorate are drawn as blanks (pc/terminal/plain_glyphs.h).
  virtual void drawPlain(bool) {}
};

class HeadlessDisplay : public Display {
 public:
  void present(const Screen& screen) override {
    ++presented;
    presentedVersion = screen.version();
  }
  void bell() override { ++bells; }
  void suspend() override { ++suspended; }
  void drawPlain(bool on) override { plain = on; }
  bool plain = false;
  int presented = 0;
  std::uint64_t presentedVersion = 0;  // the screen's version when last drawn
  int bells = 0;
  int suspended = 0;
};

}  // namespace pc
