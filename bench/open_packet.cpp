// Times opening a packet: unpacking it into a work directory, then the index build
// (conf.lst, head.lst, ndx.lst, conf.cnt) with its progress screen, on a headless screen
// whose redraw check costs what the terminal's does; beside it the floor of the unpacking:
// reading the packet into memory and inflating its entries with the fastest inflater.
//
//   bench_open_packet PACKET WORKDIR [RUNS]
#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

std::uint32_t little(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// One read of the whole packet, then each entry inflated in memory by its local header
// (the packets the benchmark builds record their sizes there). Seconds; -1 when an entry
// does not inflate.
double floorOnce(const std::string& packet) {
  Clock::time_point start = Clock::now();
  int fd = ::open(packet.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)));
  ::lseek(fd, 0, SEEK_SET);
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  std::vector<unsigned char> out;
  bool whole = got == bytes.size();
  for (std::size_t at = 0; whole && at + 30 <= got && little(&bytes[at], 4) == 0x04034b50;) {
    const unsigned char* h = &bytes[at];
    std::size_t packed = little(h + 18, 4), size = little(h + 22, 4);
    std::size_t data = at + 30 + little(h + 26, 2) + little(h + 28, 2);
    if (data + packed > got) break;
    if (little(h + 8, 2) == 8) {
      out.resize(size);
      whole = libdeflate_deflate_decompress(inflater, &bytes[data], packed, out.data(), size,
                                            nullptr) == LIBDEFLATE_SUCCESS;
    }
    at = data + packed;
  }
  libdeflate_free_decompressor(inflater);
  return whole ? secondsSince(start) : -1;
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
  double floor = 1e9;
  for (int i = 0; i < runs; ++i) floor = std::min(floor, floorOnce(argv[1]));
  std::printf(
      "messages %lld  unpack %.4f s  index build %.4f s (of it conference counting %.3f s)"
      "  floor %.4f s  (best of %d)\n",
      best.messages, best.unpack, best.index, best.counting, floor, runs);
  return 0;
}
