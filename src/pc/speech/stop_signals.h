// The requests to end a background program (SIGTERM, SIGINT) as something to wait on
// beside its socket, so an ending never interrupts a line being spoken.
#pragma once

namespace pc {

class StopSignals {
 public:
  StopSignals();  // blocks the signals for normal delivery; ignores SIGHUP and SIGPIPE
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  int fd() const { return fd_; }
  bool raised();  // true once a stop signal has come

 private:
  int fd_ = -1;
  bool raised_ = false;
};

}  // namespace pc
