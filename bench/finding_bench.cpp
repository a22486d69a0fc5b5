// Times finding mail in an opened packet: the share of opening that the reply chains
// cost (a walk over the headers writing chains.dat, less the same walk writing nothing),
// reading the chains at the first "<" or ">", and the text search: the first page of hits
// of a phrase about one message in a hundred holds, and a phrase no message holds (the
// whole packet searched). Each figure is the median of RUNS runs, one "name value" pair a
// line, for bench/run.
//
//   bench_finding PACKET WORKFOLDER [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "qwk/message_file.h"
#include "reader/finding/reply_chains.h"
#include "reader/finding/text_search.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/sequential_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kFrequentPhrase = "modem baud";  // in about one message in a hundred
constexpr const char* kAbsentPhrase = "teapot";
constexpr std::size_t kFirstPage = 10;

double millisecondsOf(const std::function<void()>& work) {
  Clock::time_point start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double medianOf(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(millisecondsOf(work));
  return median(times);
}

void walkHeaders(const std::string& messages, const std::function<void(const qwk::Message&)>& use) {
  qwk::MessageFile file(messages);
  qwk::MessageWalk walk(file);
  while (std::optional<qwk::Message> m = walk.next()) use(*m);
}

std::size_t hits(const std::string& messages, const char* phrase, std::size_t most) {
  reader::TextSearch search(messages, phrase);
  std::size_t found = 0;
  while (found < most && search.next()) ++found;
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_finding PACKET WORKFOLDER [RUNS]\n");
    return 2;
  }
  std::string packet = argv[1];
  fs::path work = argv[2];
  int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  fs::create_directories(work);
  pc::archive::extract(packet, work.string(), [](std::string_view) {});
  std::string messages = pc::files::resolve((work / reader::kPacketMessageFile).string());
  std::string chains = (work / reader::kChainFile).string();

  double walkAlone = medianOf(runs, [&] { walkHeaders(messages, [](const qwk::Message&) {}); });
  double walkWithChains = medianOf(runs, [&] {
    reader::SequentialFile out(chains);
    walkHeaders(messages, [&](const qwk::Message& m) {
      out.write(reader::encodeChainRecord(reader::chainRecordFor(m.headerBlock, m.header)));
    });
    out.close();
  });
  double load = medianOf(runs, [&] { reader::ReplyChains loaded(reader::readChainFile(chains)); });
  std::size_t firstPage = 0;
  double first = medianOf(runs, [&] { firstPage = hits(messages, kFrequentPhrase, kFirstPage); });
  double all = medianOf(runs, [&] { hits(messages, kAbsentPhrase, kFirstPage); });

  std::printf("chain_build_ms %.3f\n", std::max(0.0, walkWithChains - walkAlone));
  std::printf("chain_load_ms %.3f\n", load);
  std::printf("search_first_page_ms %.3f\n", first);
  std::printf("search_first_page_hits %zu\n", firstPage);
  std::printf("search_whole_packet_ms %.3f\n", all);
  fs::remove_all(work);
  return 0;
}
