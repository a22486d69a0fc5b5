#include "pc/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace pc {

double RealClock::secondsSinceMidnight() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  double frac = duration<double>(now.time_since_epoch()).count();
  frac -= static_cast<double>(static_cast<long long>(frac));
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

CalendarDate RealClock::today() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int RealClock::minutesEastOfUtc() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

void RealClock::idle(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void VirtualClock::advance(double seconds) {
  if (seconds <= 0) return;
  elapsed_ += seconds;
  now_ += seconds;
  while (now_ >= 86400.0) {  // midnight, as the PC's timer does
    now_ -= 86400.0;
    nextDay();
  }
}

void VirtualClock::nextDay() {
  using namespace std::chrono;
  year_month_day ymd{year{date_.year}, month{static_cast<unsigned>(date_.month)},
                     day{static_cast<unsigned>(date_.day)}};
  year_month_day next{sys_days{ymd} + days{1}};
  date_ = {static_cast<int>(next.year()), static_cast<int>(static_cast<unsigned>(next.month())),
           static_cast<int>(static_cast<unsigned>(next.day()))};
}

}  // namespace pc
