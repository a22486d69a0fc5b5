// Benchmark: how soon a page's speech starts. Measures the time from starting the
// speaking tool (the reader's pause) to the first audio sample in the engine's WAV file
// with the engine resident, next to a cold run of the espeak-ng command for the same
// line, each pair in turn, and the synthesiser's own time to its first sample in this
// process with the same voice: what the tool, the driver and the engine's request add
// is the difference. A trace of timestamps from the tool, the driver and the engine says
// where the time goes: its marks are printed as milliseconds from the tool's start.
// The pause is measured once more through the reader's own way of starting the tool.
// Run it from the build tree: bench_speech_latency [runs]
#include <fcntl.h>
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
#include <map>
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

  // Watches `wav` grow past `bytes` while `act` runs; when that came, 10 s at most
  // after the watch began.
  template <class Act>
  Clock::time_point watch(const std::string& wav, std::uintmax_t bytes, Act act) {
    Clock::time_point seen;
    std::atomic<bool> watching = false;
    std::thread watcher([&] {
      if (CPU_COUNT(&watcher_) > 0) ::sched_setaffinity(0, sizeof watcher_, &watcher_);
      auto deadline = Clock::now() + std::chrono::seconds(10);
      watching = true;
      while (sizeOf(wav) <= bytes && Clock::now() < deadline) {
      }
      seen = Clock::now();
    });
    while (!watching) {
    }
    act();
    watcher.join();
    return seen;
  }

 private:
  cpu_set_t watcher_;
};

double millisecondsBetween(Clock::time_point begin, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

// Milliseconds from the start of `argv` until `wav` holds more than `bytes` bytes.
double millisecondsToFirstSample(GrowthWatch& watch, const std::vector<std::string>& argv,
                                 const std::string& wav, std::uintmax_t bytes,
                                 Clock::time_point* started = nullptr) {
  Clock::time_point begin;
  pid_t pid = -1;
  Clock::time_point seen = watch.watch(wav, bytes, [&] {
    begin = Clock::now();
    pid = start(argv);
  });
  finish(pid);
  if (started != nullptr) *started = begin;
  return millisecondsBetween(begin, seen);
}

// The same through the reader's own way of starting the tool (looked for, its output
// captured), so the pause's whole path to the first sample is measured.
double millisecondsThroughReader(GrowthWatch& watch, const std::string& bin, const std::string& wav,
                                 std::uintmax_t bytes, Clock::time_point* started) {
  pc::PosixPrograms programs(bin);
  Clock::time_point seen = watch.watch(wav, bytes, [&] {
    *started = Clock::now();
    programs.runCapturing({"lektaro"}, pc::Output::kCapture);
  });
  return millisecondsBetween(*started, seen);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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
  std::ofstream(work / "ZORAVEL$/TALK.TXT") << kLine << "\r\n";
  fs::current_path(work);
  std::string wav = (work / "speech.wav").string();
  ::setenv("XDG_RUNTIME_DIR", (work / "run").c_str(), 1);
  ::setenv("BLASTER", "A220 I5 D1", 1);
  ::setenv("SOUND", (work / "sb16").c_str(), 1);
  ::setenv("ZORAVEL_SPEECH_WAV", wav.c_str(), 1);
  std::string traceFile = (work / "trace.txt").string();
  ::setenv("ZORAVEL_SPEECH_TRACE", traceFile.c_str(), 1);
  GrowthWatch watch;
  finish(start({bin + "/vokaris"}));

  std::vector<double> resident, throughReader, readerToMain, cold, ratio;
  std::vector<std::string> markOrder;
  std::map<std::string, std::vector<double>> marks;
  for (int i = 0; i < runs; ++i) {
    std::ofstream(traceFile, std::ios::trunc);  // the engine keeps it open
    Clock::time_point begin;
    resident.push_back(
        millisecondsToFirstSample(watch, {bin + "/lektaro"}, wav, sizeOf(wav), &begin));
    for (const auto& [name, ms] : traceFrom(traceFile, begin)) {
      if (marks.find(name) == marks.end()) markOrder.push_back(name);
      marks[name].push_back(ms);
    }
    std::ofstream(traceFile, std::ios::trunc);
    throughReader.push_back(millisecondsThroughReader(watch, bin, wav, sizeOf(wav), &begin));
    Trace viaReader = traceFrom(traceFile, begin);
    if (!viaReader.empty()) readerToMain.push_back(viaReader.front().second);
    std::string coldWav = (work / "cold.wav").string();
    fs::remove(coldWav);
    cold.push_back(
        millisecondsToFirstSample(watch, {"espeak-ng", "-w", coldWav, kLine}, coldWav, 44));
    ratio.push_back(resident.back() / cold.back());
  }
  std::vector<double> engine = engineFirstSamples(bin, runs);
  finish(start({bin + "/hushkav"}));
  fs::current_path("/");
  fs::remove_all(work);

  double r = median(resident), c = median(cold), e = engine.empty() ? -1 : median(engine);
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
      "speech_resident_ms %.3f\nspeech_cold_ms %.3f\nspeech_cold_ratio %.4f\n"
      "speech_engine_ms %.3f\nspeech_reader_ms %.3f\nspeech_reader_to_main_ms %.3f\n",
      r, c, median(ratio), e, through, toMain);
  return 0;
}
