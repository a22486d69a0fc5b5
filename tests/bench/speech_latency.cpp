// Benchmark: how soon a page's speech starts. The headline: from the key (the moment
// the reader starts the speaking tool, in the reader's own way) to the first audible
// (non-zero) sample in the engine's WAV file, which takes the sound as a card plays it,
// over the openings of the reader's pages in turn. Beside it: from starting the tool to
// its first bytes with the engine resident, next to a cold run of the espeak-ng command
// for the same line, each pair in turn, and the synthesiser's own time to its first
// sample in this process with the same voice: what the tool, the driver and the
// engine's request add is the difference. A trace of timestamps from the tool, the
// driver and the engine says where the time goes: its marks are printed as milliseconds
// from the tool's start. Each run is ended by a key once its sound has come.
// Run it from the build tree: bench_speech_latency [runs]
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench_process.h"
#include "pc/programs/posix_programs.h"
#include "pc/speech/speech_engine.h"
#include "speaker/voice_mapping.h"

namespace {

using bench::finish;
using bench::sizeOf;
using bench::start;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* kLine = "from the sysop, to all, subject: welcome to the board.";

// How the reader's pages begin, as their first talk lines: as many begin with sound as
// after the synthesiser's silence (10 ms before some words, 42 ms before a stop consonant,
// at the voice's speed 5).
const char* const kPageOpenings[] = {
    "new message",
    "welcome! to Or-landa software's zora-vel, ed",
    "zoravel main menu",
    "press any key to continue",
    "to: all, subject: kermit transfers",
    "I think the answer is no.",
    "thanks for the reply.",
    "page two",
};

// The marks of the trace, in the order they first came, each in milliseconds from
// `begin`.
using Trace = std::vector<std::pair<std::string, double>>;
Trace traceFrom(const std::string& file, Clock::time_point begin) {
  Trace marks;
  std::ifstream in(file);
  long long ns = 0;
  std::string name;
  while (in >> ns && std::getline(in >> std::ws, name)) {
    bool seen = false;
    for (const auto& mark : marks) seen = seen || mark.first == name;
    if (seen) continue;
    auto at = std::chrono::nanoseconds(ns) - begin.time_since_epoch();
    marks.emplace_back(name, std::chrono::duration<double, std::milli>(at).count());
  }
  return marks;
}

// The first sample is watched for by a thread spinning on the file's size alone on one
// processor, while this thread and the programs it starts (which inherit its set) keep to
// the others: a watcher sharing a processor with the tool delayed its start by about
// half a millisecond, and one asleep between the file's writes took as long to wake.
class GrowthWatch {
 public:
  GrowthWatch() {
    cpu_set_t all;
    CPU_ZERO(&all);
    ::sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&watcher_);
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
      if (CPU_ISSET(cpu, &all) && CPU_COUNT(&all) > 1) {
        CPU_SET(cpu, &watcher_);
        CPU_CLR(cpu, &all);
        break;
      }
    }
    ::sched_setaffinity(0, sizeof all, &all);
  }

  // Watches `wav` grow past `bytes` while `act` runs, and presses `key` once it has;
  // when the first sample came, nothing when none did within 10 s. With `audible`, when
  // the first sample that is not zero plays: a card that was quiet plays the samples from
  // the first one on, one after another, so that one is heard as many samples later.
  template <class Act>
  std::optional<Clock::time_point> watch(const std::string& wav, std::uintmax_t bytes, Act act,
                                         bool audible = false, int key = -1) {
    std::optional<Clock::time_point> first, heard;
    std::atomic<bool> watching = false;
    std::thread watcher([&] {
      if (CPU_COUNT(&watcher_) > 0) ::sched_setaffinity(0, sizeof watcher_, &watcher_);
      auto deadline = Clock::now() + std::chrono::seconds(10);
      watching = true;
      std::uintmax_t looked = bytes;
      int fd = -1;
      while (!heard && Clock::now() < deadline) {
        std::uintmax_t size = sizeOf(wav);
        if (size <= looked) continue;
        if (!first) first = Clock::now();
        std::optional<std::uintmax_t> sound =
            audible ? firstSoundBetween(wav, fd, looked, size) : looked;
        if (sound)
          heard =
              *first + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                           static_cast<double>((*sound - bytes) / 2) / kSampleRate));
        looked = looked + (size - looked) / 2 * 2;
      }
      if (fd >= 0) ::close(fd);
      if (key >= 0 && ::write(key, "k", 1) != 1) std::exit(1);
    });
    while (!watching) {
    }
    act();
    watcher.join();
    return heard;
  }

 private:
  static constexpr int kSampleRate = 22050;  // the engine's WAV file

  // Where the first sample from `from` to `to` in the file that is not zero lies.
  static std::optional<std::uintmax_t> firstSoundBetween(const std::string& wav, int& fd,
                                                         std::uintmax_t from, std::uintmax_t to) {
    if (fd < 0) fd = ::open(wav.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<std::int16_t> samples((to - from) / 2);
    ssize_t got = ::pread(fd, samples.data(), samples.size() * 2, static_cast<off_t>(from));
    if (got <= 0) return std::nullopt;
    samples.resize(static_cast<std::size_t>(got) / 2);
    auto sound =
        std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    if (sound == samples.end()) return std::nullopt;
    return from + 2 * static_cast<std::uintmax_t>(sound - samples.begin());
  }

  cpu_set_t watcher_;
};

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "bench_speech_latency: %s\n", why.c_str());
  std::exit(1);
}

// Takes back the keys that ended the runs: the tool leaves its key waiting.
void takeKeysBack() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  char key[64];
  while (::poll(&in, 1, 0) > 0 && ::read(STDIN_FILENO, key, sizeof key) > 0) {
  }
}

double millisecondsBetween(Clock::time_point begin, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

// Milliseconds from the start of `argv` until `wav` holds more than `bytes` bytes; a
// key (into our standard input, which the program reads) ends it then.
double millisecondsToFirstSample(GrowthWatch& watch, const std::vector<std::string>& argv,
                                 const std::string& wav, std::uintmax_t bytes, int key,
                                 Clock::time_point* started = nullptr) {
  Clock::time_point begin;
  pid_t pid = -1;
  std::optional<Clock::time_point> seen = watch.watch(
      wav, bytes,
      [&] {
        begin = Clock::now();
        pid = start(argv, key >= 0 ? STDIN_FILENO : -1);
      },
      false, key);
  if (pid < 0) fail("cannot start " + argv[0]);
  finish(pid);
  takeKeysBack();
  if (!seen) fail("no sound from " + argv[0] + " within 10 s");
  if (started != nullptr) *started = begin;
  return millisecondsBetween(begin, *seen);
}

// From the key, as the reader starts the tool (looked for, its output captured), to the
// first sample (with `audible`, the first one not zero).
double millisecondsThroughReader(GrowthWatch& watch, const std::string& bin, const std::string& wav,
                                 bool audible, int key, Clock::time_point* started) {
  pc::PosixPrograms programs(bin);
  std::string said;
  std::optional<Clock::time_point> seen = watch.watch(
      wav, sizeOf(wav),
      [&] {
        *started = Clock::now();
        said = programs.runCapturing({"lektaro"}, pc::Output::kCapture);
      },
      audible, key);
  takeKeysBack();
  if (!seen) fail("no sound from lektaro within 10 s" + (said.empty() ? "" : ": " + said));
  return millisecondsBetween(*started, *seen);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double worst(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

// Notes when the first samples arrive and throws the rest away.
class FirstSample : public pc::AudioOutput {
 public:
  explicit FirstSample(Clock::time_point begin) : begin_(begin) {}
  bool write(const std::int16_t*, std::size_t count) override {
    if (ms_ < 0 && count > 0)
      ms_ = std::chrono::duration<double, std::milli>(Clock::now() - begin_).count();
    return true;
  }
  bool finishUtterance() override { return true; }
  double ms() const { return ms_; }

 private:
  Clock::time_point begin_;
  double ms_ = -1;
};

// The synthesiser's own time from the line to its first sample, initialised and with the
// voice loaded, as the resident engine holds it; the talk file's voice values 1 1 5 5 5.
// It is started once and kept to the end, as the engine keeps it.
std::vector<double> engineFirstSamples(const std::string& bin, int runs) {
  std::string error;
  static std::unique_ptr<pc::SpeechEngine> engine = pc::SpeechEngine::open(error);
  std::vector<double> times;
  if (!engine) return times;
  pc::SpeechSettings settings;
  settings.voiceFile = bin + "/voices/treble";
  settings.volume = speaker::amplitudeFor(5);
  settings.pitch = speaker::basePitchFor(5);
  settings.wordsPerMinute = speaker::wordsPerMinuteFor(5);
  FirstSample warm(Clock::now());
  engine->speak(kLine, settings, warm);
  for (int i = 0; i < runs; ++i) {
    FirstSample first(Clock::now());
    engine->speak(kLine, settings, first);
    times.push_back(first.ms());
  }
  engine.release();  // never ended: the synthesiser cannot end cleanly beside a live thread
  return times;
}

void writeTalkFile(const std::string& line) {
  std::ofstream(fs::path("ZORAVEL$") / "TALK.TXT", std::ios::trunc) << line << "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  std::string bin = ZORAVEL_SPEAKER_BINARY_DIR;
  fs::path work = fs::temp_directory_path() / ("zoravel-bench-" + std::to_string(::getpid()));
  fs::create_directories(work / "run");
  fs::create_directories(work / "sb16/DRV");
  fs::create_directories(work / "ZORAVEL$");
  fs::create_symlink(bin + "/CTTS.DRV", work / "sb16/DRV/CTTS.DRV");
  std::ofstream(work / "zoravel.cfg")
      << "ed\r\nNONE\r\nme\r\nC:\\\r\nN\r\nS\r\n1\r\n1\r\n5\r\n5\r\n5\r\n";
  fs::current_path(work);
  std::string wav = (work / "speech.wav").string();
  ::setenv("XDG_RUNTIME_DIR", (work / "run").c_str(), 1);
  ::setenv("BLASTER", "A220 I5 D1", 1);
  ::setenv("SOUND", (work / "sb16").c_str(), 1);
  ::setenv("ZORAVEL_SPEECH_WAV", wav.c_str(), 1);
  ::setenv("ZORAVEL_SPEECH_PACED", "1", 1);
  std::string traceFile = (work / "trace.txt").string();
  ::setenv("ZORAVEL_SPEECH_TRACE", traceFile.c_str(), 1);
  // The keys that end the runs come through our standard input, which the tool inherits.
  int keys[2];
  if (::pipe(keys) != 0 || ::dup2(keys[0], STDIN_FILENO) < 0) fail("no pipe for the keys");
  ::close(keys[0]);
  GrowthWatch watch;
  pid_t engineStart = start({bin + "/vokaris"});
  if (engineStart < 0) fail("cannot start vokaris");
  finish(engineStart);
  if (!fs::exists(work / "run/zoravel/vokaris.sock")) fail("the engine did not start");

  std::vector<double> audible, resident, throughReader, readerToMain, cold, ratio;
  std::vector<std::string> markOrder;
  std::map<std::string, std::vector<double>> marks;
  constexpr std::size_t kOpenings = std::size(kPageOpenings);
  for (int i = 0; i < runs; ++i) {
    Clock::time_point begin;
    writeTalkFile(kPageOpenings[static_cast<std::size_t>(i) % kOpenings]);
    audible.push_back(millisecondsThroughReader(watch, bin, wav, true, keys[1], &begin));
    writeTalkFile(kLine);
    std::ofstream(traceFile, std::ios::trunc);  // the engine keeps it open
    resident.push_back(
        millisecondsToFirstSample(watch, {bin + "/lektaro"}, wav, sizeOf(wav), keys[1], &begin));
    for (const auto& [name, ms] : traceFrom(traceFile, begin)) {
      if (marks.find(name) == marks.end()) markOrder.push_back(name);
      marks[name].push_back(ms);
    }
    std::ofstream(traceFile, std::ios::trunc);
    throughReader.push_back(millisecondsThroughReader(watch, bin, wav, false, keys[1], &begin));
    Trace viaReader = traceFrom(traceFile, begin);
    if (!viaReader.empty()) readerToMain.push_back(viaReader.front().second);
    std::string coldWav = (work / "cold.wav").string();
    fs::remove(coldWav);
    cold.push_back(
        millisecondsToFirstSample(watch, {"espeak-ng", "-w", coldWav, kLine}, coldWav, 44, -1));
    ratio.push_back(resident.back() / cold.back());
  }
  std::vector<double> engine = engineFirstSamples(bin, runs);
  finish(start({bin + "/hushkav"}));
  fs::current_path("/");
  fs::remove_all(work);

  double r = median(resident), c = median(cold), e = engine.empty() ? -1 : median(engine);
  std::printf(
      "key to the first audible sample, the tool started as the reader starts it, %d runs over "
      "%zu page openings: median %.2f ms, worst %.2f ms (target: median at most 8 ms)\n",
      runs, kOpenings, median(audible), worst(audible));
  std::printf("trace, median ms from the tool's start:");
  for (const std::string& name : markOrder)
    std::printf(" %s %.2f;", name.c_str(), median(marks[name]));
  std::printf(" first sample seen %.2f\n", r);
  for (const std::string& name : markOrder) {
    std::string key = name;
    for (char& ch : key)
      if (ch == ' ') ch = '_';
    std::printf("speech_trace_%s_ms %.3f\n", key.c_str(), median(marks[name]));
  }
  std::printf(
      "first sample, median of %d runs: resident engine %.2f ms, cold espeak-ng %.2f ms "
      "(%.0f%% of cold; target at most 25%%), synthesiser alone %.2f ms\n",
      runs, r, c, 100 * median(ratio), e);
  double through = median(throughReader);
  double toMain = readerToMain.empty() ? -1 : median(readerToMain);
  std::printf("started as the reader starts it: tool started %.2f; first sample seen %.2f ms\n",
              toMain, through);
  std::printf(
      "speech_audible_ms %.3f\nspeech_audible_worst_ms %.3f\n"
      "speech_resident_ms %.3f\nspeech_cold_ms %.3f\nspeech_cold_ratio %.4f\n"
      "speech_engine_ms %.3f\nspeech_reader_ms %.3f\nspeech_reader_to_main_ms %.3f\n",
      median(audible), worst(audible), r, c, median(ratio), e, through, toMain);
  return 0;
}
