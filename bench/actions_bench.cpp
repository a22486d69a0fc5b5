// Times what a user waits for once a packet is open, on a headless machine in this
// process: the reading pass over all messages and over one conference, the message
// screen from Enter at a pause to the next page drawn (within a message, and to the next
// message, which marks it read), the message index as it comes back after a message was
// read and its page turn, and the pronunciation filter's lines per second. Each figure
// is the median of RUNS runs; the output is one "name value" pair per line, for bench/run
// to collect.
//
//   bench_actions PACKET WORKFOLDER [RUNS [--passes]]  (--passes: the passes alone)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clock_looking_display.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/machine.h"
#include "pc/terminal/keys.h"
#include "pc/text/numbers.h"
#include "qwk/control.h"
#include "reader/rindex/conference_count.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/message_work_file.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/timbral/index/index_browser.h"
#include "reader/voicefil/voicefil.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/reading/message_screen.h"
#include "reader/zoravel/reading/reading_pass.h"
#include "reader/zoravel/speech/talk_file_speech.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The conference of one-conference passes: the middle of the generated packets' 20.
constexpr const char* kOneConference = "10";
constexpr int kKeysPerScreenRun = 60;
constexpr std::size_t kFilterLines = 20000;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* name, double value) {
  std::printf("%s %.6g\n", name, value);
}

void reportCount(const char* name, std::uintmax_t value) {
  std::printf("%s %ju\n", name, value);
}

using bench::ClockLookingDisplay;

// Answers every wait for a key with Enter, `limit` times, then "M" (back to the main
// menu, which ends the message screen). The time from one Enter to the next wait is a
// page turn; the page's information bar tells whether it began a message.
class PageTurner : public pc::KeySource {
 public:
  void watch(const pc::Screen& screen) { screen_ = &screen; }
  void start(int limit) {
    limit_ = limit;
    pressed_ = 0;
    timing_ = false;
  }

  std::string readKey(double seconds) override {
    if (seconds <= 0) return {};  // nothing typed ahead
    if (timing_) {
      double gap = secondsSince(last_);
      double cpu = static_cast<double>(std::clock() - lastCpu_) / CLOCKS_PER_SEC;
      bool began = beganMessage();
      (began ? nextMessage : nextPage).push_back(gap);
      (began ? nextMessageCpu : nextPageCpu).push_back(cpu);
      if (firstMessage < 0 && began) firstMessage = gap;
    }
    if (pressed_ >= limit_) {
      timing_ = false;
      return "M";
    }
    ++pressed_;
    timing_ = true;
    last_ = Clock::now();
    lastCpu_ = std::clock();
    return "\r";
  }

  std::vector<double> nextPage, nextMessage;
  std::vector<double> nextPageCpu, nextMessageCpu;  // processor time alone, without waits
  double firstMessage = -1;  // the first message page of all: the read marks looked up

 private:
  bool beganMessage() const {
    std::string bar = screen_->text(2, 1, 13);
    return bar.rfind("NEW MESSAGE", 0) == 0 || bar == "FIRST MESSAGE";
  }

  const pc::Screen* screen_ = nullptr;
  int limit_ = 0;
  int pressed_ = 0;
  bool timing_ = false;
  Clock::time_point last_;
  std::clock_t lastCpu_ = 0;
};

// Keys for the message index: each key given starts the clock, and the browser's next
// wait for a key stops it (keys typed ahead are never there). After the script, "Q".
class BrowserKeys : public pc::KeySource {
 public:
  void start(std::vector<std::string> keys) {
    script_ = std::move(keys);
    next_ = 0;
    timing_ = true;  // the call itself up to its first page
    last_ = Clock::now();
  }

  std::string readKey(double seconds) override {
    if (seconds <= 0) return {};
    if (timing_) (next_ == 0 ? toFirstPage : afterKey).push_back(secondsSince(last_));
    timing_ = next_ < script_.size();
    last_ = Clock::now();
    return timing_ ? script_[next_++] : "Q";
  }

  std::vector<double> toFirstPage, afterKey;

 private:
  std::vector<std::string> script_;
  std::size_t next_ = 0;
  bool timing_ = false;
  Clock::time_point last_;
};

// Not silent: every line goes through the speech path, and the speaking tool's runs are
// recorded instead of made.
struct Bench {
  ClockLookingDisplay display;
  PageTurner keys;
  pc::VirtualClock clock;
  pc::RecordedTones tones;
  pc::RecordedPrograms programs;
  pc::RecordedPrinter printer;
  pc::Machine machine{display, keys, clock, tones, programs, printer};
  reader::Reader r{machine, ""};

  Bench() { keys.watch(machine.screen()); }
};

// The message index on its own machine, as the reading pass calls it in index mode.
struct BrowserBench {
  ClockLookingDisplay display;
  BrowserKeys keys;
  pc::VirtualClock clock;
  pc::RecordedTones tones;
  pc::RecordedPrograms programs;
  pc::RecordedPrinter printer;
  pc::Machine machine{display, keys, clock, tones, programs, printer};
  reader::Reader r{machine, "/S"};
};

// The packet unpacked and indexed as opening leaves it.
void openPacket(reader::Reader& r, const std::string& packet) {
  fs::remove_all(reader::kWorkDirectory);
  fs::create_directories(reader::kWorkDirectory);
  pc::archive::extract(packet, reader::kWorkDirectory, [](std::string_view) {});
  qwk::ConferenceList control =
      qwk::readConferences(pc::files::resolve(reader::workPath(reader::kControlFile)));
  reader::writeConferenceList(reader::workPath(reader::kConferenceList), control.conferences);
  pc::Screen& screen = r.machine.screen();
  r.packet.totalMessages = reader::writeIndexFiles(screen, reader::kWorkDirectory, false);
  reader::countConferences(screen, reader::workPath(reader::kHeadList),
                           reader::workPath(reader::kConferenceList),
                           reader::workPath(reader::kConferenceCounts));
  r.packet.fileName = "BENCH.QWK";
  r.packet.userName = control.userName;
  r.packet.packetDate = control.packetDate;
  r.state.pass.totalMessageCount = r.packet.totalMessages;
  r.state.message.headerMode = reader::kSpokenHeaders;
}

void chooseConference(reader::ReaderState& s, const std::string& number) {
  s.selection.conferenceChoice = number;
  s.selection.chosenConference = pc::numericValue(number);
  s.selection.chosenConferenceName.clear();
}

double processorSince(std::clock_t start) {
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

double timedPass(reader::Reader& r, double* processor = nullptr) {
  Clock::time_point start = Clock::now();
  std::clock_t startCpu = std::clock();
  reader::readingPass(r);
  if (processor) *processor = processorSince(startCpu);
  return secondsSince(start);
}

// Writing as many bytes as messages.txt holds, in 64 KB pieces: the floor under a pass.
double timedPlainWrite(std::uintmax_t bytes, double& processor) {
  std::string piece(64 * 1024, 'x');
  Clock::time_point start = Clock::now();
  std::clock_t startCpu = std::clock();
  {
    std::ofstream out("plain-write.tmp", std::ios::binary | std::ios::trunc);
    for (std::uintmax_t done = 0; done < bytes; done += piece.size())
      out.write(piece.data(),
                static_cast<std::streamsize>(std::min<std::uintmax_t>(piece.size(), bytes - done)));
  }
  double t = secondsSince(start);
  processor = processorSince(startCpu);
  fs::remove("plain-write.tmp");
  return t;
}

// Reading MESSAGES.DAT to its end in the pieces cat reads, warm in the page cache: the
// other half of the floor under a pass.
double timedPlainRead(const std::string& path, double& processor) {
  std::vector<char> piece(128 * 1024);
  Clock::time_point start = Clock::now();
  std::clock_t startCpu = std::clock();
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return 0;
  std::setvbuf(in, nullptr, _IONBF, 0);
  while (std::fread(piece.data(), 1, piece.size(), in) == piece.size()) {
  }
  std::fclose(in);
  processor = processorSince(startCpu);
  return secondsSince(start);
}

// Each pass beside its floor measured right after it, so that the ratio of one run holds
// when the machine's speed drifts between runs; the ratio reported is their median.
void readingPasses(Bench& b, int runs) {
  std::vector<double> all, one, plain, read, ratio;
  std::vector<double> allCpu, floorCpu, cpuRatio;  // processor time, without the waits
  const std::string messagesDat = pc::files::resolve(reader::workPath(reader::kPacketMessageFile));
  chooseConference(b.r.state, "");
  std::uintmax_t bytes = 0;
  for (int i = 0; i < runs; ++i) {
    double passCpu = 0, readCpu = 0, writeCpu = 0;
    all.push_back(timedPass(b.r, &passCpu));
    bytes = fs::file_size(reader::workPath(reader::kMessageWorkFile));
    read.push_back(timedPlainRead(messagesDat, readCpu));
    plain.push_back(timedPlainWrite(bytes, writeCpu));
    ratio.push_back(all.back() / (read.back() + plain.back()));
    allCpu.push_back(passCpu);
    floorCpu.push_back(readCpu + writeCpu);
    if (readCpu + writeCpu > 0) cpuRatio.push_back(passCpu / (readCpu + writeCpu));
  }
  chooseConference(b.r.state, kOneConference);
  for (int i = 0; i < runs; ++i) one.push_back(timedPass(b.r));
  long long oneFound = b.r.state.pass.foundCount;
  chooseConference(b.r.state, "");
  report("pass_all_s", median(all));
  reportCount("messages_txt_bytes", bytes);
  report("write_messages_txt_s", median(plain));
  report("read_messages_dat_s", median(read));
  report("pass_floor_ratio", median(ratio));
  report("pass_all_cpu_s", median(allCpu));
  report("pass_floor_cpu_s", median(floorCpu));
  report("pass_floor_cpu_ratio", median(cpuRatio));
  report("pass_conference_s", median(one));
  reportCount("pass_conference_messages", static_cast<std::uintmax_t>(oneFound));
}

// Runs of the message screen over one pass of all messages, each from its board block.
void pageTurns(Bench& b, int runs) {
  b.r.state.pass.boardBlockWritten = false;
  reader::readingPass(b.r);
  for (int i = 0; i < runs; ++i) {
    // The pass leaves the disk busy writing messages.txt back, which every file the pause
    // writes would wait for; a reader turns pages once that is done.
    ::sync();
    b.keys.start(kKeysPerScreenRun);
    reader::messageScreen(b.r);
  }
  report("page_turn_ms", median(b.keys.nextPage) * 1e3);
  report("page_turn_cpu_ms", median(b.keys.nextPageCpu) * 1e3);
  report("next_message_ms", median(b.keys.nextMessage) * 1e3);
  report("next_message_cpu_ms", median(b.keys.nextMessageCpu) * 1e3);
  report("first_message_ms", b.keys.firstMessage * 1e3);
}

// The index as it comes back after a message in the middle of the packet was read (the
// list starts at that message), then page turns from there. A call takes tens of
// microseconds, so each run makes many: a median of a few would be one preemption's.
void browserCalls(long long messages, int runs) {
  constexpr int kCallsPerRun = 20;
  BrowserBench b;
  const std::string pgDn = pc::specialKey(pc::scan::kPgDn);
  for (int i = 0; i < runs * kCallsPerRun; ++i) {
    reader::BrowserState& s = b.r.state.index.browser;
    s.currentIndexRecord = std::max(1LL, messages / 2);
    s.firstMatchRecord = 1;
    s.firstPageRecorded = true;
    s.indexPageNumber = 3;
    b.r.state.index.indexMode = true;
    b.keys.start(std::vector<std::string>(10, pgDn));
    reader::browseMessageIndex(b.r);
  }
  report("browser_after_reading_ms", median(b.keys.toFirstPage) * 1e3);
  report("browser_page_turn_ms", median(b.keys.afterKey) * 1e3);
}

// Body lines of messages.txt as the message screen hands them to the filter.
std::vector<std::string> bodyLines(std::size_t count) {
  std::ifstream in(reader::workPath(reader::kMessageWorkFile), std::ios::binary);
  std::vector<std::string> lines;
  const std::string infinity(10, static_cast<char>(236));
  const std::string phi(10, static_cast<char>(232));
  bool body = false;
  for (std::string line; lines.size() < count && std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(infinity, 0) == 0) {
      body = true;
    } else if (line.rfind(phi, 0) == 0) {
      body = false;
    } else if (body && !line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

void filterSpeed(int runs) {
  std::vector<std::string> lines = bodyLines(kFilterLines);
  std::vector<double> perSecond;
  for (int i = 0; i < runs && !lines.empty(); ++i) {
    bool quote = false;
    std::size_t bytes = 0;
    Clock::time_point start = Clock::now();
    for (const std::string& line : lines) {
      std::string filtered;
      reader::voicefil::filterLine(line, filtered, quote);
      bytes += filtered.size();
    }
    double t = secondsSince(start);
    if (bytes == 0) t = 0;  // keeps the filter's work from being optimised away
    perSecond.push_back(static_cast<double>(lines.size()) / t);
  }
  report("filter_lines_per_s", median(perSecond));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PACKET WORKFOLDER [RUNS [--passes]]\n", argv[0]);
    return 2;
  }
  std::string packet = fs::absolute(argv[1]).string();
  int runs = argc > 3 ? std::max(1, std::stoi(argv[3])) : 5;
  fs::create_directories(argv[2]);
  fs::current_path(argv[2]);

  Bench b;
  openPacket(b.r, packet);
  reader::connectSpeech(b.r);
  reportCount("messages", static_cast<std::uintmax_t>(b.r.packet.totalMessages));
  readingPasses(b, runs);
  if (argc > 4 && std::string(argv[4]) == "--passes") {
    // For a profile of the pass, and messages.txt of a whole pass left to compare.
    reader::readingPass(b.r);
    return 0;
  }
  pageTurns(b, runs);
  browserCalls(b.r.packet.totalMessages, runs);
  filterSpeed(runs);
  return 0;
}
