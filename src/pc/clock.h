// The PC's time of day and waiting. The virtual clock lets tests pass seconds of
// pauses without real waiting.
#pragma once

namespace pc {

// One PC clock tick: about 1/18.2 second.
inline constexpr double kTickSeconds = 1.0 / 18.2;

// A day of the calendar: year (four digits), month 1-12, day 1-31.
struct CalendarDate {
  int year = 1994;
  int month = 1;
  int day = 1;
  bool operator==(const CalendarDate&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double secondsSinceMidnight() = 0;  // with fractions
  virtual void idle(double seconds) = 0;      // let time pass
  virtual CalendarDate today() = 0;           // the system date
  // How far local time is ahead of UTC, in minutes (west of it: below zero).
  virtual int minutesEastOfUtc() { return 0; }
  // How long a device waits for this many seconds of the clock's time to pass.
  virtual double deviceSeconds(double seconds) { return seconds; }
};

class RealClock : public Clock {
 public:
  double secondsSinceMidnight() override;
  void idle(double seconds) override;
  CalendarDate today() override;
  int minutesEastOfUtc() override;
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double start = 10 * 3600.0) : now_(start) {}
  double secondsSinceMidnight() override { return now_; }
  void idle(double seconds) override { advance(seconds); }
  void advance(double seconds);
  void set(double secondsSinceMidnight) { now_ = secondsSinceMidnight; }
  double elapsed() const { return elapsed_; }
  // The date moves on by a day each time the virtual time passes midnight.
  CalendarDate today() override { return date_; }
  void setDate(CalendarDate date) { date_ = date; }

 private:
  double now_;
  CalendarDate date_{1994, 1, 22};
  void nextDay();
  double elapsed_ = 0;
};

}  // namespace pc
