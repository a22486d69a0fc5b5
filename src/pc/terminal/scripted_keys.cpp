#include "pc/terminal/scripted_keys.h"

namespace pc {

void ScriptedKeys::type(const std::string& text) {
  for (char c : text) key(std::string(1, c));
}

void ScriptedKeys::key(const std::string& k) {
  script_.push_back({k, pendingDelay_});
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
    if (idleAfterEnd_ > patience) throw KeyScriptExhausted();
    return {};
  }
  Entry& front = script_.front();
  double due = front.delay - waitedForFront_;
  if (due > seconds) {
    clock_.advance(seconds);
    waitedForFront_ += seconds;
    return {};
  }
  clock_.advance(due > 0 ? due : 0);
  std::string k = std::move(front.key);
  script_.pop_front();
  waitedForFront_ = 0;
  idleAfterEnd_ = 0;
  return k;
}

}  // namespace pc
