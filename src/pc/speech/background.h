// Becoming a resident program: the rest of the run goes on in a background process of
// its own, and the program that was started ends as soon as that process reports.
#pragma once

#include <optional>
#include <string>

namespace pc {

struct Detached;

class Background {
 public:
  // Forks; the parent waits for the child's report.
  static Detached detach();

  Background(Background&& other) noexcept;
  Background& operator=(Background&&) = delete;
  Background(const Background&) = delete;
  ~Background();

  void ready(const std::string& note = "");
  void fail(const std::string& message);

 private:
  explicit Background(int fd) : fd_(fd) {}
  void report(char status, const std::string& text);
  int fd_ = -1;
};

// What `Background::detach` gives each side of the fork.
struct Detached {
  // The child's: a session of its own, with standard input and output on /dev/null, "/"
  // as its current directory and no other inherited file open.
  std::optional<Background> child;
  // The parent's (and a fork that failed): the status the started program ends with, 0
  // after ready(), 1 after fail() or when the child ended without a report; the report's
  // note or message is printed on standard output.
  int exitStatus = 0;
};

// Process control for the program that takes the engine out.
bool processAlive(int pid);                    // a zombie counts as ended
bool waitUntilEnded(int pid, double seconds);  // true when it ended in time
void askProcessToEnd(int pid);                 // SIGTERM
void endProcessNow(int pid);                   // SIGKILL

}  // namespace pc
