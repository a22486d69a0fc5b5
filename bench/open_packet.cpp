// Times opening a packet: unpacking it into a work directory, then the index build
// (conf.lst, head.lst, ndx.lst, conf.cnt) with its progress screen, on a headless screen
// whose redraw check costs what the terminal's does.
//
//   bench_open_packet PACKET WORKDIR [RUNS]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/terminal/screen.h"
#include "qwk/control.h"
#include "reader/rindex/conference_count.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/zoravel/packet/index_build.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Times {
  double unpack = 0;
  double index = 0;     // conf.lst, head.lst, ndx.lst and conf.cnt
  double counting = 0;  // conf.cnt alone
  long long messages = 0;
};

Times openOnce(const std::string& packet, const std::string& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  pc::Screen screen;
  // The terminal looks at the clock on every change to decide whether to redraw.
  Clock::time_point lastLook;
  screen.onChange([&lastLook] { lastLook = Clock::now(); });
  screen.setWindow(12, 24);
  screen.setColor(0, 7);

  Times t;
  Clock::time_point start = Clock::now();
  pc::archive::extract(packet, dir, [&screen](std::string_view line) { screen.printLine(line); });
  t.unpack = secondsSince(start);

  start = Clock::now();
  qwk::ConferenceList control =
      qwk::readConferences(pc::files::resolve(dir + "/" + reader::kControlFile));
  reader::writeConferenceList(dir + "/" + reader::kConferenceList, control.conferences);
  t.messages = reader::writeIndexFiles(screen, dir, false);
  Clock::time_point counting = Clock::now();
  reader::countConferences(screen, dir + "/" + reader::kHeadList,
                           dir + "/" + reader::kConferenceList,
                           dir + "/" + reader::kConferenceCounts);
  t.index = secondsSince(start);
  t.counting = secondsSince(counting);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PACKET WORKDIR [RUNS]\n", argv[0]);
    return 2;
  }
  int runs = argc > 3 ? std::stoi(argv[3]) : 5;
  Times best{1e9, 1e9, 1e9, 0};
  for (int i = 0; i < runs; ++i) {
    Times t = openOnce(argv[1], argv[2]);
    best.unpack = std::min(best.unpack, t.unpack);
    best.index = std::min(best.index, t.index);
    best.counting = std::min(best.counting, t.counting);
    best.messages = t.messages;
  }
  std::printf(
      "messages %lld  unpack %.3f s  index build %.3f s (of it conference counting %.3f s)"
      "  (best of %d)\n",
      best.messages, best.unpack, best.index, best.counting, runs);
  return 0;
}
