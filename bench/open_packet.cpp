// Times opening a packet: unpacking it into a work directory, then the index build
// (conf.lst, head.lst, ndx.lst, conf.cnt) with its progress screen, on a headless screen
// whose redraw check costs what the terminal's does; beside it the floor of the unpacking:
// reading the packet into memory and inflating its entries with the fastest inflater
// on this machine (libdeflate, ISA-L and zlib each timed), and the unpacking job's peak
// memory.
//
//   bench_open_packet PACKET WORKDIR [RUNS]
#include <fcntl.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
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

struct Packed {
  const unsigned char* data;
  std::size_t size;
  std::size_t inflated;
};

// One read of the whole packet into memory; its deflated entries by their local headers
// (the packets the benchmark builds record their sizes there).
bool readPacket(const std::string& packet, std::vector<unsigned char>& bytes,
                std::vector<Packed>& entries) {
  int fd = ::open(packet.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bytes.resize(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)));
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got != bytes.size()) return false;
  for (std::size_t at = 0; at + 30 <= got && little(&bytes[at], 4) == 0x04034b50;) {
    const unsigned char* h = &bytes[at];
    std::size_t packed = little(h + 18, 4), size = little(h + 22, 4);
    std::size_t data = at + 30 + little(h + 26, 2) + little(h + 28, 2);
    if (data + packed > got) return false;
    if (little(h + 8, 2) == 8) entries.push_back({&bytes[data], packed, size});
    at = data + packed;
  }
  return true;
}

// Each inflater the way it is fastest: libdeflate whole into memory of the entry's size,
// the streaming ones a piece at a time into one piece of memory used again.
constexpr std::size_t kPiece = 256 * 1024;

bool inflateWithLibdeflate(const std::vector<Packed>& entries) {
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  bool whole = true;
  for (const Packed& e : entries) {
    std::vector<unsigned char> out(e.inflated);
    whole = whole && libdeflate_deflate_decompress(inflater, e.data, e.size, out.data(), e.inflated,
                                                   nullptr) == LIBDEFLATE_SUCCESS;
  }
  libdeflate_free_decompressor(inflater);
  return whole;
}

bool inflateWithIsal(const std::vector<Packed>& entries) {
  std::vector<unsigned char> piece(kPiece);
  auto stream = std::make_unique<inflate_state>();
  for (const Packed& e : entries) {
    isal_inflate_init(stream.get());
    stream->next_in = const_cast<unsigned char*>(e.data);
    stream->avail_in = static_cast<std::uint32_t>(e.size);
    std::size_t out = 0;
    while (stream->block_state != ISAL_BLOCK_FINISH) {
      stream->next_out = piece.data();
      stream->avail_out = kPiece;
      if (isal_inflate(stream.get()) != ISAL_DECOMP_OK) return false;
      if (stream->avail_out == kPiece && stream->avail_in == 0 &&
          stream->block_state != ISAL_BLOCK_FINISH)
        return false;
      out += kPiece - stream->avail_out;
    }
    if (out != e.inflated) return false;
  }
  return true;
}

bool inflateWithZlib(const std::vector<Packed>& entries) {
  std::vector<unsigned char> piece(kPiece);
  for (const Packed& e : entries) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = const_cast<unsigned char*>(e.data);
    stream.avail_in = static_cast<uInt>(e.size);
    std::size_t out = 0;
    int result = Z_OK;
    while (result == Z_OK) {
      stream.next_out = piece.data();
      stream.avail_out = kPiece;
      result = inflate(&stream, Z_NO_FLUSH);
      out += kPiece - stream.avail_out;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END || out != e.inflated) return false;
  }
  return true;
}

struct Inflater {
  const char* name;
  bool (*inflate)(const std::vector<Packed>&);
  double best = 1e9;  // seconds: the packet read, then inflated; 1e9 when it did not inflate
};

// The packet read and inflated by each inflater in turn, the best of `runs` each.
std::vector<Inflater> floors(const std::string& packet, int runs) {
  std::vector<Inflater> inflaters = {
      {"libdeflate", inflateWithLibdeflate}, {"isa-l", inflateWithIsal}, {"zlib", inflateWithZlib}};
  for (int i = 0; i < runs; ++i)
    for (Inflater& inflater : inflaters) {
      Clock::time_point start = Clock::now();
      std::vector<unsigned char> bytes;
      std::vector<Packed> entries;
      if (readPacket(packet, bytes, entries) && inflater.inflate(entries))
        inflater.best = std::min(inflater.best, secondsSince(start));
    }
  return inflaters;
}

long jobPeakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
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
  // Only archive jobs have run as children so far: the unpacking's peak, from outside it.
  long jobPeak = jobPeakKilobytes();
  std::vector<Inflater> inflaters = floors(argv[1], runs);
  const Inflater* fastest = &inflaters.front();
  for (const Inflater& inflater : inflaters)
    if (inflater.best < fastest->best) fastest = &inflater;
  double floor = fastest->best < 1e9 ? fastest->best : -1;
  std::printf(
      "messages %lld  unpack %.4f s  index build %.4f s (of it conference counting %.3f s)"
      "  floor %.4f s  (best of %d)  job peak %ld KB  fastest inflater %s:",
      best.messages, best.unpack, best.index, best.counting, floor, runs, jobPeak, fastest->name);
  for (const Inflater& inflater : inflaters)
    std::printf(" %s %.4f s", inflater.name, inflater.best < 1e9 ? inflater.best : -1.0);
  std::printf("\n");
  return 0;
}
