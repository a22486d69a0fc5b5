#include "mkqwk_lib/generator.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

#include "mkqwk_lib/packet.h"
#include "pc/archive/archive.h"
#include "qwk/text.h"

namespace mkqwk {

namespace {

constexpr std::array kConferenceNames{"Main Board", "Programming",  "Hardware", "Chat",
                                      "For Sale",   "Games",        "Net Mail", "Linux",
                                      "Music",      "Amateur Radio"};
constexpr std::array kNames{"ALL",          "JOHN SMITH",  "JANE DOE",    "SYSOP",
                            "MARY JONES",   "BOB WILSON",  "ALICE BROWN", "TOM CLARK",
                            "SUSAN WRIGHT", "PETER MILLER"};
constexpr std::array kWords{"the",     "board",    "message", "reply",  "modem",   "packet",
                            "tonight", "speed",    "file",    "upload", "door",    "sysop",
                            "thanks",  "question", "answer",  "baud",   "offline", "reader",
                            "new",     "old",      "good",    "fast",   "works",   "again",
                            "today",   "about",    "with",    "from",   "every",   "night"};
constexpr std::array kStatuses{' ', ' ', ' ', ' ', ' ', ' ', '-', '-', '*', '+', ' ', ' '};

template <typename Array>
const char* pick(std::mt19937& random, const Array& array) {
  return array[random() % array.size()];
}

std::string conferenceName(int index) {
  std::string name = kConferenceNames[static_cast<std::size_t>(index) % kConferenceNames.size()];
  if (index >= static_cast<int>(kConferenceNames.size())) name += " " + std::to_string(index);
  return name;
}

std::string sentence(std::mt19937& random, std::size_t length) {
  std::string line = pick(random, kWords);
  line[0] = static_cast<char>(line[0] - 'a' + 'A');
  while (line.size() < length) line += std::string(" ") + pick(random, kWords);
  return line + ".";
}

std::string twoDigits(long long n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

MessageEntry generatedMessage(std::mt19937& random, long long index, int conference, int lines) {
  MessageEntry message;
  qwk::Header& h = message.header;
  h.status = kStatuses[random() % kStatuses.size()];
  h.number = std::to_string(index + 1);
  long long day = index / 500;  // a few hundred messages a day, over the months of 1994
  h.date = twoDigits(day / 28 % 12 + 1) + "-" + twoDigits(day % 28 + 1) + "-94";
  long long hour = random() % 24;
  long long minute = random() % 60;
  h.time = twoDigits(hour) + ":" + twoDigits(minute);
  h.to = pick(random, kNames);
  h.from = pick(random, kNames);
  h.subject = sentence(random, 8 + random() % 24);
  h.reference = index > 0 && random() % 3 == 0 ? std::to_string(1 + random() % index) : "0";
  h.conference = static_cast<std::int16_t>(conference);
  for (int i = 0; i < lines; ++i)
    message.text += sentence(random, 10 + random() % 60) + qwk::kLineSeparator;
  return message;
}

}  // namespace

std::string generatedControlFile(const GenerateOptions& options) {
  Packet packet;
  packet.control[0] = "ZORAVEL Benchmark Board";
  packet.control[4] = "0,BENCH";
  packet.control[9] = std::to_string(options.messages);
  packet.messageCountGiven = true;
  for (int i = 0; i < options.conferences; ++i)
    packet.conferences.push_back({std::to_string(i), conferenceName(i)});
  packet.trailer = {"WELCOME", "NEWS", "GOODBYE"};
  return controlFile(packet);
}

void writeGeneratedMessages(const GenerateOptions& options, std::ostream& out) {
  std::mt19937 random(options.seed);
  out << qwk::fitField("Produced by mkqwk --generate", qwk::kBlockSize);
  int conferences = std::max(options.conferences, 1);
  for (long long i = 0; i < options.messages; ++i) {
    // Boards write the messages conference by conference.
    auto conference = static_cast<int>(i * conferences / std::max(options.messages, 1LL));
    out << messageBlocks(generatedMessage(random, i, conference, options.lines));
  }
}

void generateArchive(const GenerateOptions& options, const std::string& archivePath) {
  namespace fs = std::filesystem;
  fs::path work = fs::path(archivePath).string() + ".mkqwk-work";
  fs::remove_all(work);
  fs::create_directories(work);
  std::vector<std::string> files{(work / "CONTROL.DAT").string(), (work / "MESSAGES.DAT").string()};
  {
    std::ofstream control(files[0], std::ios::binary);
    control << generatedControlFile(options);
    std::ofstream messages(files[1], std::ios::binary);
    writeGeneratedMessages(options, messages);
    if (!control.flush() || !messages.flush())
      throw std::runtime_error("cannot write the work folder " + work.string());
  }
  fs::remove(archivePath);
  try {
    pc::archive::addQuickly(archivePath, files);
  } catch (...) {
    fs::remove_all(work);
    throw;
  }
  fs::remove_all(work);
}

}  // namespace mkqwk
