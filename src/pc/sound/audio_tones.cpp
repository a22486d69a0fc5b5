#include "pc/sound/audio_tones.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "pc/clock.h"

namespace pc {

namespace {
// About a thirteenth of full scale: clearly audible, never harsh.
constexpr std::int16_t kAmplitude = 2500;
// A child's status when no sound output opens.
constexpr int kNoOutput = 3;

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The child's exit status once it has ended; -1 when a signal ended it.
int endOf(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

std::vector<std::int16_t> squareWave(int hz, double seconds, int sampleRate) {
  // Rounded to the nearest sample by hand: the reader maps no maths library.
  auto count = static_cast<std::size_t>(seconds > 0 ? seconds * sampleRate + 0.5 : 0);
  std::vector<std::int16_t> samples(count, 0);
  if (hz <= 0 || 2LL * hz > sampleRate) return samples;
  for (std::size_t i = 0; i < count; ++i) {
    long long halfPeriods = static_cast<long long>(i) * hz * 2 / sampleRate;
    samples[i] = halfPeriods % 2 == 0 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
  }
  return samples;
}

bool AudioTones::playedOnTheOutput(const std::vector<Tone>& tune) const {
  // Never unloaded: the child ends as soon as the tune has played.
  SoundLibrary* library = SoundLibrary::load(libraryFile_).release();
  if (!library) return false;
  audio_object* device = library->openOutput("ZORAVEL", "PC speaker", kSampleRate);
  if (!device) return false;
  std::vector<std::int16_t> samples;
  for (const Tone& t : tune) {
    std::vector<std::int16_t> wave = squareWave(t.hz, t.ticks * kTickSeconds, kSampleRate);
    samples.insert(samples.end(), wave.begin(), wave.end());
  }
  bool played = library->write(device, samples.data(), samples.size() * sizeof samples[0]);
  if (played) library->drain(device);
  library->closeOutput(device);
  return played;
}

void AudioTones::ringTheBell(const std::vector<Tone>& tune) {
  for (const Tone& t : tune) {
    if (t.ticks <= 0) continue;
    fallback_.bell();
    clock_.idle(t.ticks * kTickSeconds);
  }
}

void AudioTones::play(const std::vector<Tone>& tune) {
  long long ticks = 0;
  for (const Tone& t : tune) ticks += t.ticks > 0 ? t.ticks : 0;
  if (ticks == 0) return;
  auto start = std::chrono::steady_clock::now();
  if (!unavailable_) {
    pid_t child = ::fork();
    if (child == 0) {
      // Sound libraries report a missing sound card on stderr, which would scribble over
      // the screen.
      int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      if (null >= 0) dup2(null, STDERR_FILENO);
      ::_exit(playedOnTheOutput(tune) ? 0 : kNoOutput);
    }
    int status = child > 0 ? endOf(child) : -1;
    if (status == 0) {
      // What is left of the tune's time once the child has handed it all to the output.
      clock_.idle(static_cast<double>(ticks) * kTickSeconds - secondsSince(start));
      return;
    }
    // A fork refused or a child killed tries again at the next tune.
    unavailable_ = status == kNoOutput;
  }
  ringTheBell(tune);
}

}  // namespace pc
