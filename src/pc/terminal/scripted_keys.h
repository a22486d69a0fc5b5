// Keys for tests: a script of keys, each available from a moment on the virtual clock,
// so "no key for 5 seconds" happens without real waiting.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>

#include "pc/clock.h"
#include "pc/terminal/keys.h"

namespace pc {

// Thrown when a test's program waits for a key long after its script ran out.
struct KeyScriptExhausted : std::runtime_error {
  KeyScriptExhausted() : std::runtime_error("the key script ran out while a key was awaited") {}
};

class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(VirtualClock& clock) : clock_(clock) {}

  // Text is typed key by key; "\r" is Enter.
  void type(const std::string& text);
  // UTF-8 text typed as a terminal gives it: a character CP437 lacks comes as its
  // look-alike key, the character itself beside it.
  void typeUtf8(const std::string& text);
  void key(const std::string& key);
  void special(int scanCode);
  // The next keys arrive only after this many seconds without keys.
  void wait(double seconds);
  bool empty() const { return script_.empty(); }
  std::size_t remaining() const { return script_.size(); }

  std::string readKey(double seconds) override;
  std::string typedOfLastKey() const override { return lastTyped_; }

  // Virtual seconds an exhausted script may be waited on before the test fails.
  double patience = 3600;

 private:
  struct Entry {
    std::string key;
    double delay;       // seconds of no keys before this one
    std::string typed;  // the character CP437 lacks it stands for
  };
  VirtualClock& clock_;
  std::deque<Entry> script_;
  double pendingDelay_ = 0;
  double waitedForFront_ = 0;
  double idleAfterEnd_ = 0;
  std::string lastTyped_;
};

}  // namespace pc
