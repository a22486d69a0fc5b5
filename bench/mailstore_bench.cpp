// The archive of kept mail: filling it from a big packet against opening that packet,
// opening a packet already kept, the disk it takes per message, and the first page of a
// search over an archive of a million messages, each query from a fresh opening.
//
//   bench_mailstore WORKDIR [MESSAGES=100000] [ARCHIVED=1000000]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mailstore/mailstore.h"
#include "mkqwk_lib/generator.h"
#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/terminal/screen.h"
#include "qwk/control.h"
#include "reader/rindex/conference_count.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/zoravel/packet/index_build.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Unpacking and the index build, as the reader opens a packet.
double openOnce(const std::string& packet, const std::string& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  pc::Screen screen;
  Clock::time_point start = Clock::now();
  pc::archive::extract(packet, dir, [&screen](std::string_view line) { screen.printLine(line); });
  qwk::ConferenceList control =
      qwk::readConferences(pc::files::resolve(dir + "/" + reader::kControlFile));
  reader::writeConferenceList(dir + "/" + reader::kConferenceList, control.conferences);
  reader::writeIndexFiles(screen, dir, false);
  reader::countConferences(screen, dir + "/" + reader::kHeadList,
                           dir + "/" + reader::kConferenceList,
                           dir + "/" + reader::kConferenceCounts);
  return secondsSince(start);
}

// Every file of the archive's folder: the archive, its index and their logs.
std::uint64_t archiveBytes(const std::string& path) {
  std::uint64_t bytes = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(path).parent_path()))
    if (e.is_regular_file()) bytes += e.file_size();
  return bytes;
}

// A few messages holding a word no generated message has, oldest of all in the archive:
// the search must reach them past every newer message.
void writeRarePacket(const std::string& dir) {
  fs::create_directories(dir);
  std::string blocks(128, ' ');
  for (int n = 1; n <= 3; ++n) {
    std::string header(128, ' ');
    auto put = [&header](std::size_t at, const std::string& field) {
      header.replace(at, field.size(), field);
    };
    put(1, std::to_string(n));
    put(8, "01-02-27");
    put(16, "10:00");
    put(21, "ALL");
    put(46, "ANNA");
    put(71, "Garden");
    put(116, "2");
    header[122] = '\xE1';
    header[123] = header[124] = '\0';  // conference 0
    std::string text = "Where is the zucchini patch? \xE3";
    text.resize(128, ' ');
    blocks += header + text;
  }
  std::ofstream(dir + "/MESSAGES.DAT", std::ios::binary) << blocks;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s WORKDIR [MESSAGES] [ARCHIVED]\n", argv[0]);
    return 2;
  }
  const std::string work = argv[1];
  const long long messages = argc > 2 ? std::stoll(argv[2]) : 100000;
  const long long archived = argc > 3 ? std::stoll(argv[3]) : 1000000;
  fs::create_directories(work);

  mkqwk::GenerateOptions options;
  options.messages = messages;
  options.conferences = 20;
  options.lines = 40;  // as bench/run makes its packets
  const std::string packet = work + "/BIG.QWK";
  mkqwk::generateArchive(options, packet);

  std::vector<double> opening;
  for (int i = 0; i < 3; ++i) opening.push_back(openOnce(packet, work + "/open"));
  const std::string folder = work + "/open";
  const std::string path = work + "/kept/mail.db";

  std::vector<double> filling;
  std::uint64_t textBytes = fs::file_size(folder + "/MESSAGES.DAT");
  for (int i = 0; i < 3; ++i) {
    fs::remove_all(work + "/kept");
    Clock::time_point start = Clock::now();
    mailstore::Archive archive(path);
    archive.addPacket({folder, "BENCH", "01-02-2027,10:00:00"});
    filling.push_back(secondsSince(start));
  }
  std::uint64_t bytes = archiveBytes(path);
  Clock::time_point again = Clock::now();
  {
    mailstore::Archive archive(path);
    archive.addPacket({folder, "BENCH", "01-02-2027,10:00:00"});
  }
  double keptAgain = secondsSince(again);

  std::printf("packet: %lld messages, MESSAGES.DAT %.1f MB\n", messages, textBytes / 1e6);
  std::printf("opening (unpack + index), median of 3:   %.3f s\n", median(opening));
  std::printf("filling the archive, median of 3:        %.3f s (%.2f x opening)\n", median(filling),
              median(filling) / median(opening));
  std::printf("filling it again with the same packet:   %.4f s\n", keptAgain);
  std::printf("disk: %.0f bytes a message (%.0f of them MESSAGES.DAT's own)\n",
              static_cast<double>(bytes) / messages, static_cast<double>(textBytes) / messages);

  // The big archive: the rare messages first, then the packet under as many board IDs as
  // make up the count (a message without an ID is its board's own).
  const std::string bigPath = work + "/million/mail.db";
  writeRarePacket(work + "/rare");
  {
    fs::remove_all(work + "/million");
    mailstore::Archive archive(bigPath);
    archive.addPacket({work + "/rare", "RARE", "01-02-2027,10:00:00"});
    Clock::time_point start = Clock::now();
    for (long long board = 0; board * messages < archived; ++board)
      archive.addPacket({folder, "BOARD" + std::to_string(board), "01-02-2027,10:00:00"});
    std::printf("archive of %lld messages filled in %.1f s, %.2f GB on disk\n",
                archive.messageCount(), secondsSince(start), archiveBytes(bigPath) / 1e9);
  }
  std::printf("first page (10 hits) of a search, fresh opening each, median of 9:\n");
  for (const char* query : {"modem", "modem tonight", "\"good night\"", "zucchini", "nothing"}) {
    std::vector<double> times;
    std::size_t found = 0;
    for (int i = 0; i < 9; ++i) {
      Clock::time_point start = Clock::now();
      mailstore::Archive archive(bigPath);
      found = archive.search(query, 10).size();
      times.push_back(secondsSince(start) * 1000);
    }
    std::printf("  %-16s %2zu hits  %7.2f ms\n", query, found, median(times));
  }
  return 0;
}
