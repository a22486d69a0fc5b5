// Benchmark: how soon a page's speech starts. Measures the time from starting the
// speaking tool (the reader's pause) to the first audio sample in the engine's WAV file
// with the engine resident, next to a cold run of the espeak-ng command for the same
// line. Run it from the build tree: bench_speech_latency [runs]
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
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* kLine = "from the sysop, to all, subject: welcome to the board.";

std::uintmax_t sizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
}

pid_t start(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void finish(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// Milliseconds from the start of `argv` until `wav` holds more than `bytes` bytes.
double millisecondsToFirstSample(const std::vector<std::string>& argv, const std::string& wav,
                                 std::uintmax_t bytes) {
  auto begin = Clock::now();
  pid_t pid = start(argv);
  while (sizeOf(wav) <= bytes) {
    if (Clock::now() - begin > std::chrono::seconds(10)) break;
  }
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
  finish(pid);
  return ms;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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
  finish(start({bin + "/vokaris"}));

  std::vector<double> resident, cold;
  for (int i = 0; i < runs; ++i) {
    resident.push_back(millisecondsToFirstSample({bin + "/lektaro"}, wav, sizeOf(wav)));
    std::string coldWav = (work / "cold.wav").string();
    fs::remove(coldWav);
    cold.push_back(millisecondsToFirstSample({"espeak-ng", "-w", coldWav, kLine}, coldWav, 44));
  }
  finish(start({bin + "/hushkav"}));
  fs::current_path("/");
  fs::remove_all(work);

  double r = median(resident), c = median(cold);
  std::printf(
      "first sample, median of %d runs: resident engine %.2f ms, cold espeak-ng %.2f ms "
      "(%.0f%% of cold; target at most 25%%)\n",
      runs, r, c, 100 * r / c);
  return 0;
}
