#include "pc/speech/console_keys.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace pc {

namespace {

// The terminal's settings as they were, for the signal handler that puts them back.
termios savedSettings;
constexpr int kRestoredSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restoreAndDie(int signal) {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

constexpr int kEscape = 27;
constexpr int kMaxSequence = 8;
// The bytes of one escape sequence arrive together; this is how long we wait for the rest.
constexpr int kSequenceGapMs = 5;

}  // namespace

ConsoleKeys::ConsoleKeys() {
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &savedSettings) != 0) return;
  terminal_ = true;
  for (int signal : kRestoredSignals) ::signal(signal, restoreAndDie);
  termios raw = savedSettings;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

ConsoleKeys::~ConsoleKeys() {
  if (!terminal_) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  for (int signal : kRestoredSignals) ::signal(signal, SIG_DFL);
}

bool ConsoleKeys::readable(int timeoutMs) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&fd, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready > 0 && (fd.revents & POLLNVAL)) ended_ = true;
  return ready > 0 && (fd.revents & (POLLIN | POLLHUP)) && !ended_;
}

bool ConsoleKeys::takeWaitingKey() {
  if (ended_ || !readable(0)) return false;
  unsigned char byte = 0;
  if (::read(STDIN_FILENO, &byte, 1) != 1) {
    ended_ = true;  // end of input: no key will ever come
    return false;
  }
  if (byte == kEscape)
    for (int i = 1; i < kMaxSequence && readable(kSequenceGapMs); ++i)
      if (::read(STDIN_FILENO, &byte, 1) != 1) break;
  return true;
}

}  // namespace pc
