// How long the message index takes from a key to the redrawn page, on a packet of
// 50,000 messages: the time from handing the browser its key to its next wait for a key,
// by which it has drawn the page. Each call of the browser also counts the matches
// first; that pass is timed on its own (a list coming back after a message was read),
// and with head.lst read in pieces of different sizes.
//
//   bench_browser [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "mkqwk_lib/generator.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/programs/printer.h"
#include "pc/programs/programs.h"
#include "pc/sound/tones.h"
#include "pc/terminal/display.h"
#include "pc/terminal/keys.h"
#include "qwk/control.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/timbral/index/head_list_reader.h"
#include "reader/timbral/index/index_browser.h"
#include "reader/timbral/index/index_filter.h"
#include "reader/zoravel/packet/index_build.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long long kMessages = 50000;
// Each timed key costs a whole call of the browser around it, counting pass included, so
// the calls are fixed rather than run until the timed part adds up.
constexpr int kCalls = 40;

// The packet's work directory, made once for all benchmarks in a folder of its own.
class WorkFolder {
 public:
  WorkFolder()
      : path_(
            fs::temp_directory_path() /
            ("zoravel-browser-bench-" + std::to_string(Clock::now().time_since_epoch().count()))) {
    fs::create_directories(path_ / "ZORAVEL$");
    previous_ = fs::current_path();
    fs::current_path(path_);
    mkqwk::GenerateOptions options;
    options.messages = kMessages;
    {
      std::ofstream control("ZORAVEL$/CONTROL.DAT", std::ios::binary);
      control << mkqwk::generatedControlFile(options);
      std::ofstream messages("ZORAVEL$/MESSAGES.DAT", std::ios::binary);
      mkqwk::writeGeneratedMessages(options, messages);
    }
    qwk::ConferenceList list = qwk::readConferences("ZORAVEL$/CONTROL.DAT");
    reader::writeConferenceList("ZORAVEL$/conf.lst", list.conferences);
    pc::Screen screen;
    reader::writeIndexFiles(screen, "ZORAVEL$", false);
  }
  ~WorkFolder() {
    fs::current_path(previous_);
    fs::remove_all(path_);
  }

 private:
  fs::path path_;
  fs::path previous_;
};

WorkFolder& workFolder() {
  static WorkFolder folder;
  return folder;
}

// The terminal looks at the clock on every change of the screen, to decide whether to
// draw it while work runs; this display does the same and draws nothing.
class LookingDisplay : public pc::Display {
 public:
  void present(const pc::Screen&) override {}
  void presentWhileWorking(const pc::Screen&) override { lastLook_ = Clock::now(); }

 private:
  Clock::time_point lastLook_;
};

// Keys for one call of the browser. The key marked as timed starts the clock; the
// browser's next wait for a key (a poll that may wait, not the discarding of keys typed
// ahead) stops it. Without a timed key the call's start is the start.
class TimedKeys : public pc::KeySource {
 public:
  void add(const std::string& key, bool timed = false) { script_.push_back({key, timed}); }
  void startAtCall() {
    running_ = true;
    start_ = Clock::now();
  }
  double seconds() const { return seconds_; }

  std::string readKey(double seconds) override {
    if (seconds <= 0) return {};  // keys typed ahead: none
    if (running_) {
      seconds_ = std::chrono::duration<double>(Clock::now() - start_).count();
      running_ = false;
    }
    if (script_.empty()) return "Q";
    Entry e = script_.front();
    script_.pop_front();
    if (e.timed) {
      running_ = true;
      start_ = Clock::now();
    }
    return e.key;
  }

 private:
  struct Entry {
    std::string key;
    bool timed;
  };
  std::deque<Entry> script_;
  bool running_ = false;
  Clock::time_point start_;
  double seconds_ = 0;
};

struct Bench {
  LookingDisplay display;
  TimedKeys keys;
  pc::VirtualClock clock;
  pc::RecordedTones tones;
  pc::RecordedPrograms programs;
  pc::RecordedPrinter printer;
  pc::Machine machine{display, keys, clock, tones, programs, printer};
  reader::Reader r{machine, "/S"};

  Bench() {
    workFolder();
    r.state.index.indexMode = true;
  }
};

const std::string kPgDn = pc::specialKey(pc::scan::kPgDn);
const std::string kPgUp = pc::specialKey(pc::scan::kPgUp);
const std::string kDown = pc::specialKey(pc::scan::kDown);

// One call of the browser from a fresh search, `before` keys untimed, then `timed`.
// With `sparse` only about one record in a hundred matches, so a page spans a thousand.
void keyToPage(benchmark::State& state, const std::vector<std::string>& before,
               const std::string& timed, bool sparse = false) {
  for (auto _ : state) {
    Bench b;
    if (sparse) {
      b.r.state.selection.toName = "JOHN SMITH";
      b.r.state.selection.fromName = "JANE DOE";
    }
    for (const std::string& k : before) b.keys.add(k);
    b.keys.add(timed, true);
    b.keys.add("Q");
    reader::browseMessageIndex(b.r);
    state.SetIterationTime(b.keys.seconds());
  }
}

void BM_NextPage(benchmark::State& state) {
  keyToPage(state, {}, kPgDn);
}
void BM_NextPageDeep(benchmark::State& state) {
  keyToPage(state, std::vector<std::string>(50, kPgDn), kPgDn);
}
void BM_PreviousPage(benchmark::State& state) {
  keyToPage(state, {kPgDn, kPgDn}, kPgUp);
}
void BM_HighlightDown(benchmark::State& state) {
  keyToPage(state, {}, kDown);
}
void BM_Relist(benchmark::State& state) {
  keyToPage(state, {}, " ");
}
void BM_NextPageSparse(benchmark::State& state) {
  keyToPage(state, {}, kPgDn, true);
}
void BM_PreviousPageSparse(benchmark::State& state) {
  keyToPage(state, {kPgDn, kPgDn}, kPgUp, true);
}

// The list as it comes back after a message was read: a whole call up to its page.
void BM_ListAfterReading(benchmark::State& state) {
  for (auto _ : state) {
    Bench b;
    reader::BrowserState& s = b.r.state.index.browser;
    s.currentIndexRecord = 25000;
    s.firstMatchRecord = 1;
    s.firstPageRecorded = true;
    s.indexPageNumber = 3;
    b.keys.add("Q");
    b.keys.startAtCall();
    reader::browseMessageIndex(b.r);
    state.SetIterationTime(b.keys.seconds());
  }
}

// The counting pass alone, with head.lst read `range(0)` records at a time (conference 4
// is the packet's last fifth).
void BM_CountingPass(benchmark::State& state) {
  workFolder();
  reader::IndexFilter filter;
  filter.conferenceChoice = "4";
  for (auto _ : state) {
    reader::HeadListReader head("ZORAVEL$/head.lst", static_cast<std::size_t>(state.range(0)));
    long long matches = 0;
    for (std::int64_t n = 1; n <= head.count(); ++n) matches += filter.matches(head.record(n));
    benchmark::DoNotOptimize(matches);
    state.counters["records"] = static_cast<double>(head.count());
    state.counters["matches"] = static_cast<double>(matches);
  }
}

BENCHMARK(BM_NextPage)->UseManualTime()->Iterations(kCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPageDeep)->UseManualTime()->Iterations(kCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviousPage)->UseManualTime()->Iterations(kCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HighlightDown)->UseManualTime()->Iterations(kCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Relist)->UseManualTime()->Iterations(kCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPageSparse)->UseManualTime()->Iterations(kCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviousPageSparse)
    ->UseManualTime()
    ->Iterations(kCalls)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAfterReading)->UseManualTime()->Iterations(kCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountingPass)
    ->Arg(1)
    ->Arg(16)
    ->Arg(static_cast<long>(reader::HeadListReader::kRecordsPerRead))
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
