/*
 * Queues scripted keys and hands them out against the virtual clock. wait() gathers a delay that
 * the next queued key takes with it, and readKey moves the clock on by that delay, or by its own
 * time limit if that is shorter.
 */
#include "pc/terminal/scripted_keys.h"

#include "pc/terminal/terminal_keys.h"
#include "pc/text/cp437.h"
#include "pc/text/user_text.h"

namespace pc {

void ScriptedKeys::type(const std::string& text) {
  for (char c : text) key(std::string(1, c));
}

void ScriptedKeys::typeUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = nextUtf8(text, at).value_or(U'?');
    if (std::optional<std::uint8_t> byte = cp437Byte(cp)) {
      key(std::string(1, static_cast<char>(*byte)));
      continue;
    }
    int lookAlike = cp437FromTyped(cp);
    // A character without a look-alike queues nothing, and a pending delay stays for the next key.
    if (lookAlike < 0) continue;
    std::string typed;
    appendUtf8(typed, cp);
    script_.push_back({std::string(1, static_cast<char>(lookAlike)), pendingDelay_, typed});
    pendingDelay_ = 0;
  }
}

void ScriptedKeys::key(const std::string& k) {
  script_.push_back({k, pendingDelay_, {}});
  pendingDelay_ = 0;
}

void ScriptedKeys::special(int scanCode) {
  key(specialKey(scanCode));
}

void ScriptedKeys::wait(double seconds) {
  pendingDelay_ += seconds;
}

std::string ScriptedKeys::readKey(double seconds) {
  if (script_.empty()) {
    clock_.advance(seconds);
    idleAfterEnd_ += seconds;
    // Idle time adds up over calls until a key is delivered.
    if (idleAfterEnd_ > patience) throw KeyScriptExhausted();
    return {};
  }
  Entry& front = script_.front();
  // After wait(12), readKey(5) returns empty twice; the third call finds 2 seconds due, advances
  // by 2 and returns the key.
  double due = front.delay - waitedForFront_;
  if (due > seconds) {
    clock_.advance(seconds);
    waitedForFront_ += seconds;
    return {};
  }
  clock_.advance(due > 0 ? due : 0);
  std::string k = std::move(front.key);
  // An ordinary key's empty text clears the previous character here.
  lastTyped_ = std::move(front.typed);
  script_.pop_front();
  waitedForFront_ = 0;
  idleAfterEnd_ = 0;
  return k;
}

}  // namespace pc
