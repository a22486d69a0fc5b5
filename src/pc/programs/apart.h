// Work done in a child process while the program goes on: the child is a copy of the
// program in a session of its own, so the terminal's keys never reach it, and it ends
// without running the program's exit code. The holder waits for it when let go.
#pragma once

#include <functional>

namespace pc::process {

class Apart {
 public:
  Apart() = default;
  // Forks; the child runs `work` and ends. A fork that fails runs nothing.
  static Apart start(const std::function<void()>& work);

  Apart(Apart&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
  Apart& operator=(Apart&& other) noexcept;
  Apart(const Apart&) = delete;
  Apart& operator=(const Apart&) = delete;
  ~Apart() { wait(); }

  bool running() const;
  void wait();
  int pid() const { return pid_; }

 private:
  explicit Apart(int pid) : pid_(pid) {}
  int pid_ = -1;
};

}  // namespace pc::process
