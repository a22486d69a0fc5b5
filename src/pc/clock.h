// The PC's time of day and waiting. The virtual clock lets tests pass seconds of
// pauses without real waiting.
#pragma once

namespace pc {

// One PC clock tick: about 1/18.2 second.
inline constexpr double kTickSeconds = 1.0 / 18.2;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double secondsSinceMidnight() = 0;  // with fractions
  virtual void idle(double seconds) = 0;      // let time pass
};

class RealClock : public Clock {
 public:
  double secondsSinceMidnight() override;
  void idle(double seconds) override;
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double start = 10 * 3600.0) : now_(start) {}
  double secondsSinceMidnight() override { return now_; }
  void idle(double seconds) override { advance(seconds); }
  void advance(double seconds);
  void set(double secondsSinceMidnight) { now_ = secondsSinceMidnight; }
  double elapsed() const { return elapsed_; }

 private:
  double now_;
  double elapsed_ = 0;
};

}  // namespace pc
