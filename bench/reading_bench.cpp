// Times reading a big packet: the reading pass over all its messages into messages.txt,
// and the message screen from Enter at a pause to the next page drawn and waiting, on a
// headless screen whose redraw check costs what the terminal's does.
//
//   bench_reading PACKET WORKFOLDER
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clock_looking_display.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/machine.h"
#include "qwk/control.h"
#include "reader/rindex/conference_count.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/reading/message_screen.h"
#include "reader/zoravel/reading/reading_pass.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

using bench::ClockLookingDisplay;

// Presses Enter whenever the reader asks for a key, and notes how long it took from the
// last Enter to the next question: the next page drawn and its pause waiting.
class EnterPresser : public pc::KeySource {
 public:
  std::string readKey(double) override {
    Clock::time_point now = Clock::now();
    if (pressed_) gaps.push_back(std::chrono::duration<double>(now - last_).count());
    pressed_ = true;
    last_ = Clock::now();
    return "\r";
  }
  std::vector<double> gaps;

 private:
  bool pressed_ = false;
  Clock::time_point last_;
};

void openPacket(reader::Reader& r, const std::string& packet) {
  std::filesystem::remove_all(reader::kWorkDirectory);
  std::filesystem::create_directories(reader::kWorkDirectory);
  pc::archive::extract(packet, reader::kWorkDirectory, [](std::string_view) {});
  qwk::ConferenceList control =
      qwk::readConferences(pc::files::resolve(reader::workPath(reader::kControlFile)));
  reader::writeConferenceList(reader::workPath(reader::kConferenceList), control.conferences);
  pc::Screen& screen = r.machine.screen();
  r.state.pass.totalMessageCount = reader::writeIndexFiles(screen, reader::kWorkDirectory, false);
  reader::countConferences(screen, reader::workPath(reader::kHeadList),
                           reader::workPath(reader::kConferenceList),
                           reader::workPath(reader::kConferenceCounts));
  r.packet.fileName = "BIG.QWK";
  r.packet.userName = control.userName;
  r.packet.packetDate = control.packetDate;
}

double fullScanOfHeadList() {
  Clock::time_point start = Clock::now();
  pc::files::RecordFile head(reader::workPath(reader::kHeadList), reader::head::kRecordLength);
  std::int64_t n = head.count();
  long long marks = 0;
  for (std::int64_t i = 1; i <= n; ++i) marks += head.get(i)[0] == '*';
  double t = secondsSince(start);
  std::printf(
      "  (one scan of head.lst record by record, as marking without a look-up would"
      " cost per message: %.3f s for %lld records)\n",
      t, static_cast<long long>(n + marks * 0));
  return t;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PACKET WORKFOLDER\n", argv[0]);
    return 2;
  }
  std::string packet = std::filesystem::absolute(argv[1]).string();
  std::filesystem::create_directories(argv[2]);
  std::filesystem::current_path(argv[2]);

  ClockLookingDisplay display;
  EnterPresser keys;
  pc::RealClock clock;
  pc::RecordedTones tones;
  pc::RecordedPrograms programs;
  pc::RecordedPrinter printer;
  pc::Machine machine(display, keys, clock, tones, programs, printer);
  reader::Reader r(machine, "/S");
  openPacket(r, packet);

  Clock::time_point start = Clock::now();
  reader::readingPass(r);
  double pass = secondsSince(start);
  std::printf("reading pass: %lld messages found in %.3f s; messages.txt %llu bytes\n",
              r.state.pass.foundCount, pass,
              static_cast<unsigned long long>(pc::files::size(reader::workPath("messages.txt"))));

  start = Clock::now();
  reader::messageScreen(r);
  double screen = secondsSince(start);
  std::vector<double>& gaps = keys.gaps;
  double sum = 0;
  for (double g : gaps) sum += g;
  std::printf("message screen: %zu pauses in %.3f s\n", gaps.size() + 1, screen);
  std::printf(
      "  Enter to next page drawn: first %.1f us, median %.1f us, 99%% %.1f us, max %.1f us,"
      " mean %.1f us\n",
      gaps.front() * 1e6, percentile(gaps, 0.5) * 1e6, percentile(gaps, 0.99) * 1e6,
      percentile(gaps, 1.0) * 1e6, sum / static_cast<double>(gaps.size()) * 1e6);
  std::size_t tenth = gaps.size() / 10;
  double early = 0, late = 0;
  for (std::size_t i = 1; i <= tenth; ++i) {
    early += gaps[i];
    late += gaps[gaps.size() - i];
  }
  std::printf("  mean over the first tenth %.1f us, over the last tenth %.1f us\n",
              early / static_cast<double>(tenth) * 1e6, late / static_cast<double>(tenth) * 1e6);
  fullScanOfHeadList();
  return 0;
}
