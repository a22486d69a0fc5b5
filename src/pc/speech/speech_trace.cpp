#include "pc/speech/speech_trace.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace pc {

namespace {

// Opened once, at the first mark: a mark then costs one write.
int traceFile() {
  const char* name = std::getenv("ZORAVEL_SPEECH_TRACE");
  if (name == nullptr || *name == '\0') return -1;
  return ::open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

}  // namespace

void speechTraceMark(const char* name) {
  static const int fd = traceFile();
  if (fd < 0) return;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  char line[128];
  int length = std::snprintf(line, sizeof line, "%lld %s\n",
                             static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, name);
  if (length <= 0) return;
  ssize_t written = ::write(fd, line, static_cast<std::size_t>(length));
  (void)written;  // a lost mark only leaves a gap in the benchmark's trace
}

}  // namespace pc
