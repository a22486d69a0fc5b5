// Benchmark: how soon a page's first text is handed over, through the user's
// speech-dispatcher beside the own engine. Each run starts the speaking tool as the
// reader starts it at a pause (right after the key) and reads the tool's trace: for the
// own engine the driver's request to the resident engine, for speech-dispatcher the
// moment the library has handed the text over (the service answered that it is queued).
// The service is one of the benchmark's own, as the tests start it; its output module
// does nothing, so the figures are the hand-over's alone. Runs alternate between the two.
// Run it from the build tree: bench_dispatcher_latency [runs]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_process.h"
#include "e2e/speech_service.h"
#include "pc/programs/posix_programs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* kLine = "from the sysop, to all, subject: welcome to the board.";

// Milliseconds from `begin` to the first trace mark called `name`; -1 when none came.
double markAfter(const std::string& file, Clock::time_point begin, const std::string& name) {
  std::ifstream in(file);
  long long ns = 0;
  std::string mark;
  while (in >> ns && std::getline(in >> std::ws, mark)) {
    if (mark != name) continue;
    auto at = std::chrono::nanoseconds(ns) - begin.time_since_epoch();
    return std::chrono::duration<double, std::milli>(at).count();
  }
  return -1;
}

// Runs the tool as the reader does and gives the time to `mark`.
double handOver(pc::PosixPrograms& programs, const std::string& trace, const std::string& mark) {
  std::ofstream(trace, std::ios::trunc);
  Clock::time_point begin = Clock::now();
  programs.runCapturing({"lektaro"}, pc::Output::kCapture);
  return markAfter(trace, begin, mark);
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  std::string bin = ZORAVEL_SPEAKER_BINARY_DIR;
  fs::path work = fs::temp_directory_path() / ("zoravel-bench-sd-" + std::to_string(::getpid()));
  fs::create_directories(work / "run");
  fs::create_directories(work / "sb16/DRV");
  fs::create_directories(work / "ZORAVEL$");
  fs::permissions(work / "run", fs::perms::owner_all);
  fs::create_symlink(bin + "/CTTS.DRV", work / "sb16/DRV/CTTS.DRV");
  std::ofstream(work / "zoravel.cfg")
      << "ed\r\nNONE\r\nme\r\nC:\\\r\nN\r\nS\r\n1\r\n1\r\n5\r\n5\r\n5\r\n";
  std::ofstream(work / "ZORAVEL$/TALK.TXT") << kLine << "\r\n";
  fs::current_path(work);
  std::string trace = (work / "trace.txt").string();
  ::setenv("XDG_RUNTIME_DIR", (work / "run").c_str(), 1);
  ::setenv("BLASTER", "A220 I5 D1", 1);
  ::setenv("SOUND", (work / "sb16").c_str(), 1);
  ::setenv("ZORAVEL_SPEECH_WAV", (work / "speech.wav").c_str(), 1);
  ::setenv("ZORAVEL_SPEECH_TRACE", trace.c_str(), 1);
  bench::finish(bench::start({bin + "/vokaris"}));

  std::vector<double> own, dispatcher;
  {
    e2e::SpeechService service(work, 0);
    if (!service.start()) {
      std::fprintf(stderr, "speech-dispatcher did not start:\n%s", service.serviceLog().c_str());
    } else {
      ::setenv("SPEECHD_ADDRESS", service.address().c_str(), 1);
      pc::PosixPrograms programs(bin);
      for (int i = 0; i < runs; ++i) {
        ::setenv("ZORAVEL_SPEECH", "own", 1);
        own.push_back(handOver(programs, trace, "request"));
        ::setenv("ZORAVEL_SPEECH", "speech-dispatcher", 1);
        dispatcher.push_back(handOver(programs, trace, "text handed over"));
      }
    }
  }
  bench::finish(bench::start({bin + "/hushkav"}));
  fs::current_path("/");
  fs::remove_all(work);

  double o = median(own), d = median(dispatcher);
  std::printf(
      "key to text handed over, median of %d runs: own engine's request %.2f ms, "
      "speech-dispatcher %.2f ms (%+.2f ms; target at most +5)\n",
      runs, o, d, d - o);
  std::printf("speech_own_request_ms %.3f\nspeech_dispatcher_handover_ms %.3f\n", o, d);
  return d < 0 ? 1 : 0;
}
