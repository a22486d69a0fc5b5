// Benchmark: how soon a key silences speech. The longest message body of a packet (by
// default HISPAMSX from the corpus) goes into the talk file as the reader writes it, and
// the speaking tool speaks it through the resident engine into a WAV file that takes the
// sound no faster than a sound card plays it. At a different moment each run a key
// reaches the tool; measured is the time from the key to the stop obeyed (the tool has
// ended, so the reader goes on and its next screen may speak), and to the last audio
// sample written (none should come after the key).
// Run it from the build tree: bench_stop_latency [runs] [packet]
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_process.h"
#include "pc/archive/archive.h"
#include "qwk/message_file.h"
#include "qwk/text.h"
#include "reader/zoravel/speech/talk_file_speech.h"

namespace {

using bench::sizeOf;
using bench::start;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kDefaultPacket =
    ZORAVEL_SOURCE_DIR "/../shared/corpus/real/sharpqwkreader-tbytecreator/HISPAMSX.qwk";
// The sound is over once the file has not grown for this long after the tool ended.
constexpr auto kQuiet = 300ms;

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The text lines of the packet's longest message, by its number of text blocks.
std::vector<std::string> longestBody(const std::string& packet, const fs::path& into) {
  pc::archive::extract(packet, into.string(), [](std::string_view) {});
  qwk::MessageFile messages((into / "MESSAGES.DAT").string());
  qwk::Message longest;
  qwk::walkMessages(messages, qwk::kFirstMessageBlock, [&](const qwk::Message& m) {
    if (m.header.blockCountValue() > longest.header.blockCountValue()) longest = m;
    return true;
  });
  return qwk::messageLines(
      messages.textBlocks(longest.headerBlock, longest.header.blockCountValue()));
}

std::string talkFile(const std::vector<std::string>& body) {
  std::string talk;
  bool quoted = false;
  reader::voicefil::CleanupState cleanup;
  for (const std::string& line : body) {
    if (line.empty()) quoted = false;
    talk += line.empty() ? std::string("\r\n") : reader::talkLines(line, quoted, cleanup);
  }
  return talk;
}

struct Stop {
  double lastSampleMs;  // from the key to the last sample written
  double obeyedMs;      // from the key to the tool's end
};

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "bench_stop_latency: %s\n", why.c_str());
  std::exit(1);
}

// One run: the tool speaks from the start of the body, the key comes `after` the first
// sound.
Stop stopOnce(const std::string& lektaro, const std::string& wav, std::chrono::milliseconds after) {
  int keys[2];
  if (::pipe(keys) != 0) fail("no pipe for the key");
  std::uintmax_t before = sizeOf(wav);
  pid_t pid = start({lektaro}, keys[0]);
  if (pid < 0) fail("cannot start " + lektaro);
  ::close(keys[0]);
  Clock::time_point begin = Clock::now();
  while (sizeOf(wav) <= before && Clock::now() - begin < 10s) std::this_thread::sleep_for(1ms);
  if (sizeOf(wav) <= before) fail("no sound from the speaking tool within 10 s");
  std::this_thread::sleep_for(after);
  Clock::time_point key = Clock::now();
  if (::write(keys[1], "x", 1) != 1) std::exit(1);
  Clock::time_point lastGrowth = key, ended{};
  std::uintmax_t size = sizeOf(wav);
  for (;;) {
    Clock::time_point now = Clock::now();
    std::uintmax_t grown = sizeOf(wav);
    if (grown != size) size = grown, lastGrowth = now;
    int status = 0;
    if (ended == Clock::time_point{} && ::waitpid(pid, &status, WNOHANG) == pid) ended = now;
    if (ended != Clock::time_point{} && now - std::max(lastGrowth, ended) > kQuiet) break;
    if (now - key > 30s) fail("the speaking tool did not end within 30 s of the key");
    std::this_thread::sleep_for(500us);
  }
  ::close(keys[1]);
  return {msBetween(key, lastGrowth), msBetween(key, ended)};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double worst(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  std::string packet = argc > 2 ? argv[2] : kDefaultPacket;
  if (!fs::exists(packet)) fail("no packet " + packet + " (the corpus beside the clone)");
  std::string bin = ZORAVEL_SPEAKER_BINARY_DIR;
  fs::path work = fs::temp_directory_path() / ("zoravel-stop-" + std::to_string(::getpid()));
  fs::create_directories(work / "run");
  fs::create_directories(work / "ZORAVEL$");
  std::vector<std::string> body = longestBody(packet, work / "packet");
  std::string talk = talkFile(body);
  std::ofstream(work / "ZORAVEL$/TALK.TXT", std::ios::binary) << talk;
  std::ofstream(work / "zoravel.cfg")
      << "ed\r\nNONE\r\nme\r\nC:\\\r\nN\r\nS\r\n1\r\n1\r\n5\r\n5\r\n5\r\n";
  fs::current_path(work);
  std::string wav = (work / "speech.wav").string();
  ::setenv("XDG_RUNTIME_DIR", (work / "run").c_str(), 1);
  ::unsetenv("BLASTER");
  ::unsetenv("SOUND");
  ::setenv("ZORAVEL_SPEECH_WAV", wav.c_str(), 1);
  ::setenv("ZORAVEL_SPEECH_PACED", "1", 1);
  ::waitpid(start({bin + "/vokaris"}, -1), nullptr, 0);
  if (!fs::exists(work / "run/zoravel/vokaris.sock")) fail("the engine did not start");

  std::vector<double> lastSample, obeyed;
  for (int i = 0; i < runs; ++i) {
    // Moments spread over the first seconds, between utterances and inside them.
    auto after = std::chrono::milliseconds(150 + (i * 997) % 3000);
    Stop stop = stopOnce(bin + "/lektaro", wav, after);
    lastSample.push_back(stop.lastSampleMs);
    obeyed.push_back(stop.obeyedMs);
  }
  ::waitpid(start({bin + "/hushkav"}, -1), nullptr, 0);
  fs::current_path("/");
  fs::remove_all(work);

  std::size_t lines = static_cast<std::size_t>(std::count(talk.begin(), talk.end(), '\n'));
  std::printf(
      "stop, %d runs on a body of %zu lines (%zu talk lines): key to the stop obeyed (the "
      "tool's end) median %.1f ms, worst %.1f ms (target at most 25 and 40 ms); key to the "
      "last sample written median %.1f ms, worst %.1f ms (target: none after the key)\n",
      runs, body.size(), lines, median(obeyed), worst(obeyed), median(lastSample),
      worst(lastSample));
  std::printf(
      "stop_obeyed_ms %.3f\nstop_obeyed_worst_ms %.3f\nstop_sample_ms %.3f\n"
      "stop_sample_worst_ms %.3f\n",
      median(obeyed), worst(obeyed), median(lastSample), worst(lastSample));
  return 0;
}
