// The PC speaker: short square-wave tones measured in clock ticks.
#pragma once

#include <vector>

namespace pc {

struct Tone {
  int hz;
  int ticks;
  bool operator==(const Tone&) const = default;
};

class Tones {
 public:
  virtual ~Tones() = default;
  virtual void tone(int hz, int ticks) = 0;
  // The tones one after the other.
  virtual void play(const std::vector<Tone>& tune) {
    for (const Tone& t : tune) tone(t.hz, t.ticks);
  }
};

class RecordedTones : public Tones {
 public:
  void tone(int hz, int ticks) override { played.push_back({hz, ticks}); }
  std::vector<Tone> played;
};

// The three tones sounded when a key cannot be carried out.
inline const std::vector<Tone> kRefusalBeep = {{189, 1}, {399, 1}, {199, 1}};
// The tune that announces mail for the user.
inline const std::vector<Tone> kMailTune = {{1637, 1}, {1500, 1}, {1637, 1}, {1500, 1}};

}  // namespace pc
