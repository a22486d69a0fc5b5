// Times finding mail in an opened packet: the share of opening that the reply chains
// cost (a walk over the headers writing chains.dat, less the same walk writing nothing),
// the first "<" and ">" (the chains read and the message's links followed), and the text
// search beside its floor, reading MESSAGES.DAT once to its end: a phrase no message
// holds, a line of one message (one hit), the first page of a phrase about one message in
// four holds, then every hit of it as the reader gathers them when one is picked (the
// list's first page whole, the rest's places alone), the same for a phrase in most
// messages, and every hit of the first phrase put together whole, as a list paged to its
// end would show them. Each figure is the median of RUNS runs, one "name value" pair a
// line, for bench/run.
//
//   bench_finding PACKET WORKFOLDER [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "qwk/message_file.h"
#include "qwk/text.h"
#include "reader/finding/reply_chains.h"
#include "reader/finding/text_search.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/sequential_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kFrequentPhrase = "modem baud";  // in about one message in four
constexpr const char* kAbsentPhrase = "teapot";
constexpr const char* kEverywherePhrase = "THE BOARD";  // in most messages, capitals typed
constexpr std::size_t kFirstPage = 10;
constexpr std::size_t kAll = static_cast<std::size_t>(-1);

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

// The file read to its end in 128 KB pieces into one buffer, as cat reads it.
void readOnce(const std::string& path) {
  static std::vector<char> piece(128 * 1024);
  std::ifstream in(path, std::ios::binary);
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
  }
}

// A search's times, each beside the floor read just before it: what a search leaves
// behind (freed memory, the caches) then weighs on the floor as on the next search.
struct BesideFloor {
  std::vector<double> times, floors;

  void run(const std::string& messages, const std::function<void()>& work) {
    floors.push_back(millisecondsOf([&] { readOnce(messages); }));
    times.push_back(millisecondsOf(work));
  }
  double ratio() const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < times.size(); ++i) ratios.push_back(times[i] / floors[i]);
    return median(ratios);
  }
};

std::size_t hits(const std::string& messages, const std::string& phrase, std::size_t most) {
  reader::TextSearch search(messages, phrase);
  std::size_t found = 0;
  while (found < most && search.next()) ++found;
  return found;
}

// A hit picked from the list's first page and reading on: the rest are gathered by place.
std::size_t pickedAndReadOn(const std::string& messages, const std::string& phrase) {
  reader::TextSearch search(messages, phrase);
  std::size_t found = 0;
  while (found < kFirstPage && search.next()) ++found;
  if (found < kFirstPage) return found;
  while (search.nextBlock()) ++found;
  return found;
}

// A line from the text of the message three quarters into the packet: one hit.
std::string lineOfOneMessage(const std::string& messages) {
  qwk::MessageFile file(messages);
  qwk::MessageWalk walk(file);
  std::vector<qwk::Message> all;
  while (std::optional<qwk::Message> m = walk.next()) all.push_back(*m);
  const qwk::Message& m = all[all.size() * 3 / 4];
  std::string text;
  file.forEachTextBlock(m.headerBlock, m.header.blockCountValue(),
                        [&](std::string_view block) { text.append(block); });
  std::size_t start = 0;
  for (int line = 0; line < 3; ++line) start = text.find(qwk::kLineSeparator, start) + 1;
  std::string line = text.substr(start, text.find(qwk::kLineSeparator, start) - start);
  return line.substr(0, 48);
}

// The middle message's chain, as "<" and ">" at its pause follow it.
void followChain(const std::string& chains, long long block) {
  reader::ReplyChains loaded(reader::readChainFile(chains));
  const reader::ChainRecord* record = loaded.atBlock(block);
  if (!record) return;
  loaded.answered(*record);
  loaded.answersTo(*record);
  loaded.answerCount(*record);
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

  std::vector<long long> blocks;
  double walkAlone = medianOf(runs, [&] { walkHeaders(messages, [](const qwk::Message&) {}); });
  double walkWithChains = medianOf(runs, [&] {
    blocks.clear();
    reader::SequentialFile out(chains);
    walkHeaders(messages, [&](const qwk::Message& m) {
      blocks.push_back(m.headerBlock);
      out.write(reader::encodeChainRecord(reader::chainRecordFor(m.headerBlock, m.header)));
    });
    out.close();
  });
  long long middle = blocks[blocks.size() / 2];
  double chainFirst = medianOf(runs, [&] { followChain(chains, middle); });
  std::printf("chain_build_ms %.3f\n", std::max(0.0, walkWithChains - walkAlone));
  std::printf("chain_first_ms %.3f\n", chainFirst);

  std::string oneLine = lineOfOneMessage(messages);
  std::size_t found[5] = {};
  BesideFloor none, one, first, many, every, listed;
  for (int i = 0; i < runs; ++i) {
    none.run(messages, [&] { found[0] = hits(messages, kAbsentPhrase, kFirstPage); });
    one.run(messages, [&] { found[1] = hits(messages, oneLine, kFirstPage); });
    first.run(messages, [&] { hits(messages, kFrequentPhrase, kFirstPage); });
    many.run(messages, [&] { found[2] = pickedAndReadOn(messages, kFrequentPhrase); });
    every.run(messages, [&] { found[3] = pickedAndReadOn(messages, kEverywherePhrase); });
    listed.run(messages, [&] { found[4] = hits(messages, kFrequentPhrase, kAll); });
  }
  std::vector<double> floors;
  for (const BesideFloor* b : {&none, &one, &first, &many, &every, &listed})
    floors.insert(floors.end(), b->floors.begin(), b->floors.end());
  auto report = [](const char* name, const BesideFloor& b, const std::size_t* count) {
    std::printf("search_%s_ms %.3f\n", name, median(b.times));
    std::printf("search_%s_ratio %.3f\n", name, b.ratio());
    if (count) std::printf("search_%s_hits %zu\n", name, *count);
  };
  std::printf("search_floor_ms %.3f\n", median(floors));
  report("none", none, nullptr);
  report("one", one, &found[1]);
  std::printf("search_first_page_ms %.3f\n", median(first.times));
  report("many", many, &found[2]);
  report("every", every, &found[3]);
  report("listed", listed, &found[4]);
  fs::remove_all(work);
  return 0;
}
