// A live board's packet read from start to end through the reading loop, Enter at every
// pause, as a user reads it: every character of every message body is seen on the screen.
// The headless screen stands in for the terminal (the tmux harness would take too long
// over 2,037 records); the reader's code is the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pc/files/files.h"
#include "pc/terminal/display.h"
#include "pc/terminal/keys.h"
#include "pc/terminal/scripted_keys.h"
#include "pc/text/numbers.h"
#include "pc/text/user_text.h"
#include "qwk/message_file.h"
#include "qwk/text.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/zoravel/packet/index_build.h"
#include "reader/zoravel/packet/open_packet.h"
#include "reader/zoravel/run/dispatcher.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFirstTextRow = 3, kLastTextRow = 22;  // a page's rows, above the command bar

std::string withoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// The keys of a reader who reads everything: "C", Enter (all conferences), then Enter
// at every pause of the message screen, taking down the page's rows each time. Once the
// pass is over and the main menu is back, the reading ends.
class ReadingEverything : public pc::KeySource {
 public:
  explicit ReadingEverything(pc::VirtualClock& clock) : clock_(clock) {}
  void watch(const pc::Screen& screen) { screen_ = &screen; }

  std::string readKey(double seconds) override {
    if (opening_ < 2) return opening_++ == 0 ? "C" : std::string(1, pc::kEnter);
    if (atPause()) {
      ++pauses_;
      for (int row = kFirstTextRow; row <= kLastTextRow; ++row) seen_ += textOfRow(row);
      return std::string(1, pc::kEnter);
    }
    clock_.advance(seconds);
    idle_ += seconds;
    if (pauses_ > 0 && idle_ > kPatience) throw pc::KeyScriptExhausted();
    return {};
  }

  const std::string& seen() const { return seen_; }
  long long pauses() const { return pauses_; }

 private:
  static constexpr double kPatience = 30;

  // A row's text without its blanks, and without the mode indicators (red on grey) that
  // stand in blank cells at the right of the first rows.
  std::string textOfRow(int row) const {
    const std::uint8_t indicator = pc::Screen::attribute(4, 7);
    std::string text;
    for (int col = 1; col <= pc::Screen::kCols; ++col)
      if (screen_->attrAt(row, col) != indicator)
        text += static_cast<char>(screen_->charAt(row, col));
    return withoutBlanks(text);
  }

  bool atPause() const { return screen_->text(24, 2, 8) == "Ca(P)tur"; }

  pc::VirtualClock& clock_;
  const pc::Screen* screen_ = nullptr;
  int opening_ = 0;
  long long pauses_ = 0;
  double idle_ = 0;
  std::string seen_;
};

// How far past the last text a long-header line's words may stand: the header rows.
constexpr std::size_t kHeaderReach = 800;

bool isLongHeaderLine(std::string_view line) {
  for (std::string_view key : {"To:", "From:", "Subject:"})
    if (line.starts_with(key)) return true;
  return false;
}

// The body lines of a message as the packet holds them, in the screen's character set.
std::vector<std::string> bodyLines(qwk::MessageFile& file, const qwk::Message& m,
                                   const reader::Packet& packet) {
  std::vector<std::string> lines =
      qwk::messageLines(file.textBlocks(m.headerBlock, m.header.blockCountValue()));
  const qwk::HeaderFields* fields = packet.fieldsOf(m.headerBlock);
  if (fields && fields->utf8)
    for (std::string& line : lines) line = pc::userToCp437(line, pc::Charset::kUtf8);
  return lines;
}

TEST(WholeBoardPacket, EveryCharacterOfEveryMessageBodyIsShown) {
  testing_support::TempFolder folder;
  std::string copy = testing_support::corpusPath("sharpqwkreader-tbytecreator/HISPAMSX.qwk");
  pc::files::makeDirectory("QWK");
  pc::files::makeDirectory(reader::kWorkDirectory);
  fs::rename(copy, "QWK/HISPAMSX.QWK");

  pc::VirtualClock clock;
  pc::HeadlessDisplay display;
  pc::RecordedTones tones;
  pc::RecordedPrograms programs;
  pc::RecordedPrinter printer;
  ReadingEverything keys(clock);
  pc::Machine machine(display, keys, clock, tones, programs, printer);
  keys.watch(machine.screen());

  reader::Reader r{machine, "/S"};
  r.config.packetDirectory = "QWK/";
  r.config.headerSetting = reader::HeaderSetting::kSilent;
  r.config.autoCycleSetting = reader::CycleSetting::kOff;
  r.packet = reader::openPacket(r, "HISPAMSX.QWK");
  reader::buildMessageIndex(r, r.packet);
  try {
    reader::runMainLoop(r, r.packet);
  } catch (const pc::KeyScriptExhausted&) {
  }

  const std::string& seen = keys.seen();
  qwk::MessageFile file(pc::files::resolve(reader::workPath("MESSAGES.DAT")));
  qwk::MessageWalk walk(file);
  std::size_t at = 0;
  long long messages = 0, characters = 0, missing = 0;
  while (std::optional<qwk::Message> m = walk.next()) {
    ++messages;
    std::vector<std::string> lines = bodyLines(file, *m, r.packet);
    std::size_t first = 0;
    // QWKE long-header lines open the text: the reader shows them among the header rows,
    // laid out in columns, so their words are looked for there, after the last text.
    for (; first < lines.size() && isLongHeaderLine(lines[first]); ++first) {
      std::string line = lines[first].substr(lines[first].find(':') + 1);
      for (std::size_t w = line.find_first_not_of(' '); w != std::string::npos;
           w = line.find_first_not_of(' ', line.find(' ', w))) {
        std::string word = withoutBlanks(line.substr(w, line.find(' ', w) - w));
        characters += static_cast<long long>(word.size());
        std::size_t found = seen.find(word, at);
        if (found == std::string::npos || found > at + kHeaderReach) {
          if (++missing <= 5)
            ADD_FAILURE() << "block " << m->headerBlock << ": not shown: " << word;
        }
      }
    }
    for (std::size_t i = first; i < lines.size(); ++i) {
      std::string wanted = withoutBlanks(lines[i]);
      if (wanted.empty()) continue;
      characters += static_cast<long long>(wanted.size());
      std::size_t found = seen.find(wanted, at);
      if (found == std::string::npos) {
        if (++missing <= 5)
          ADD_FAILURE() << "block " << m->headerBlock << ": not shown: " << lines[i];
        continue;
      }
      at = found + wanted.size();
    }
  }
  EXPECT_EQ(messages, 1880);                // 2,037 records, 157 of them votes
  EXPECT_EQ(r.packet.totalMessages, 1882);  // no ballot in the index, its two polls are
  EXPECT_EQ(missing, 0) << "of " << characters << " characters in " << messages << " messages";
  EXPECT_GT(keys.pauses(), messages);

  // The conference list's counts are MultiMail's, measured once on this packet (its area
  // list), with the two polls of 4001 it leaves out; conferences it shows as empty have no
  // record.
  const std::map<long long, long long> kMultiMailCounts = {
      {2001, 1},   {4001, 837 + 2}, {4002, 77},  {4003, 2},  {4004, 35},
      {4005, 126}, {4006, 2},       {4007, 24},  {4008, 20}, {4009, 123},
      {4010, 9},   {4012, 46},      {4014, 144}, {4015, 1},  {4017, 433}};
  std::map<long long, long long> counts;
  pc::files::RecordFile cnt(reader::workPath(reader::kConferenceCounts),
                            reader::count::kRecordLength);
  for (std::int64_t n = 1; n <= cnt.count(); ++n) {
    reader::CountRecord record = reader::decodeCountRecord(cnt.get(n));
    counts[pc::numericValue(record.conference)] += pc::numericValue(record.count);
  }
  EXPECT_EQ(counts, kMultiMailCounts);
}

}  // namespace
