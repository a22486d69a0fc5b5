#include "pc/sound/audio_tones.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "pc/clock.h"

namespace pc {

namespace {
// About a thirteenth of full scale: clearly audible, never harsh.
constexpr std::int16_t kAmplitude = 2500;

// Sound libraries report a missing sound card on stderr, which would scribble over the
// screen; their complaints are silenced while the device is opened.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      ::close(null);
    }
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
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

AudioTones::~AudioTones() {
  if (device_) library_->drain(device_);
  close();
}

bool AudioTones::open() {
  if (device_) return true;
  if (unavailable_) return false;
  QuietStderr quiet;
  if (!library_) library_ = SoundLibrary::load(libraryFile_);
  if (library_) device_ = library_->openOutput("ZORAVEL", "PC speaker", kSampleRate);
  if (device_) return true;
  unavailable_ = true;
  return false;
}

void AudioTones::close() {
  if (!device_) return;
  library_->closeOutput(device_);
  device_ = nullptr;
}

void AudioTones::tone(int hz, int ticks) {
  if (ticks <= 0) return;
  const double seconds = ticks * kTickSeconds;
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(seconds));
  bool played = false;
  if (open()) {
    std::vector<std::int16_t> samples = squareWave(hz, seconds, kSampleRate);
    played = library_->write(device_, samples.data(), samples.size() * sizeof samples[0]);
    if (!played) {
      close();
      unavailable_ = true;
    }
  }
  if (!played) fallback_.bell();
  std::this_thread::sleep_until(end);
}

}  // namespace pc
