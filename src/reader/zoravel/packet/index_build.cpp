#include "reader/zoravel/packet/index_build.h"

#include <optional>

#include "pc/files/files.h"
#include "pc/text/numbers.h"
#include "qwk/control.h"
#include "qwk/message_file.h"
#include "reader/finding/face.h"
#include "reader/rindex/face.h"
#include "reader/shared/state/speech_program.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/spinning_bar.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/hidden_records.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/sequential_file.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {

constexpr int kLabelColour = 8;
constexpr int kValueColour = 9;
constexpr int kAddresseeColour = 4;
constexpr int kCountRow = 22, kCountColumn = 19;
constexpr int kDetailsRow = 14, kDetailsColumn = 20;
// A value no conference has, so the first message always starts a run.
constexpr long long kNoConference = 10000;

// How often the details of a located message are redrawn: the terminal shows at most a few
// dozen frames a second, so drawing every one of many thousand would only cost time. The
// last located message is always drawn.
constexpr long long kDetailsEvery = 32;

// The progress screen of the build: labels drawn once, values updated as messages come.
class BuildProgress {
 public:
  explicit BuildProgress(pc::Screen& screen) : screen_(screen) {}

  void counted(long long count) {
    if (!bar_) {
      screen_.locate(kCountRow, kCountColumn);
      screen_.setForeground(kLabelColour);
      screen_.print("MESSAGE COUNT:");
      bar_.emplace(screen_, "SEARCHING: ");
    }
    screen_.locate(kCountRow, kCountColumn + 14);
    screen_.setForeground(4);
    screen_.print(pc::numberText(count));
    bar_->step();
  }

  void located(qwk::Header&& header, const ConferenceEntry& conference) {
    last_ = std::move(header);
    lastName_ = conference.name;
    drawn_ = ++located_ % kDetailsEvery == 1;
    if (drawn_) drawDetails();
  }

  // Shows the last located message if the throttle skipped it.
  void finish() {
    if (located_ > 0 && !drawn_) drawDetails();
  }

 private:
  void drawDetails() {
    if (!labelsDrawn_) drawLabels();
    value(0, last_.number, kValueColour);
    value(1, pc::numberText(last_.conference) + lastName_ + std::string(22, ' '), kValueColour);
    value(2, last_.to, kAddresseeColour);
    value(3, last_.from, kValueColour);
    value(4, last_.date, kValueColour);
    value(5, last_.time, kValueColour);
    screen_.setForeground(kLabelColour);
    drawn_ = true;
  }

  void drawLabels() {
    screen_.setForeground(kLabelColour);
    for (int line = 0; line < 6; ++line) {
      screen_.locate(kDetailsRow + line, kDetailsColumn);
      screen_.print(kLabels[line]);
    }
    labelsDrawn_ = true;
  }

  void value(int line, const std::string& text, int colour) {
    screen_.locate(kDetailsRow + line,
                   kDetailsColumn + static_cast<int>(std::string_view(kLabels[line]).size()));
    screen_.setForeground(colour);
    screen_.print(text);
  }

  static constexpr const char* kLabels[6] = {"   LOCATED #: ", "CONFERENCE #:",  "ADDRESSED TO: ",
                                             "        FROM: ", "MESSAGE DATE: ", "MESSAGE TIME: "};
  pc::Screen& screen_;
  std::optional<SpinningBar> bar_;  // shown with the first message
  qwk::Header last_;
  std::string lastName_;
  long long located_ = 0;
  bool drawn_ = false;
  bool labelsDrawn_ = false;
};

// Follows conf.lst one pair at a time; it keeps step only while the packet's messages
// come in conf.lst order, and stays on its last pair once the file is used up.
class ConferenceCursor {
 public:
  explicit ConferenceCursor(const std::string& path) : list_(path), pair_(list_.next()) {}

  // The pair for this message's conference, reading one further pair when it differs.
  const ConferenceEntry* follow(long long conference) {
    if (pair_ && pair_->number != conference) {
      if (auto next = list_.next()) pair_ = std::move(next);
    }
    return pair_ && pair_->number == conference ? &*pair_ : nullptr;
  }

 private:
  ConferenceListReader list_;
  std::optional<ConferenceEntry> pair_;
};

}  // namespace

namespace {

// The verdict of the filters on a message, by its whole names where HEADERS.DAT has them.
std::optional<mailstore::FilterAction> verdictOn(const mailstore::FilterSet& filters,
                                                 const qwk::Message& m,
                                                 const std::optional<qwk::HeadersDat>& headers) {
  const qwk::HeaderFields* f = headers ? headers->forBlock(m.headerBlock) : nullptr;
  std::string from = f && f->from ? *f->from : m.header.from;
  std::string subject = f && f->subject ? *f->subject : m.header.subject;
  return filters.verdict(from, subject);
}

std::string messagesCounted(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " message" : " messages");
}

}  // namespace

std::string filterNoticeText(const Packet& packet) {
  std::string notice;
  // Watched mail is said first.
  if (!packet.watchedBlocks.empty())
    notice = messagesCounted(packet.watchedBlocks.size()) + " watched by your filters";
  if (!packet.hiddenBlocks.empty())
    notice += (notice.empty() ? "" : ", ") + messagesCounted(packet.hiddenBlocks.size()) +
              " hidden by your filters";
  return notice;
}

long long writeIndexFiles(pc::Screen& screen, const std::string& dir, bool keepHeadList,
                          const std::optional<qwk::HeadersDat>& headers,
                          const qwk::VotingDat* voting, const mailstore::FilterSet* filters,
                          Packet* filtered) {
  bool filtering = filters && filtered && !filters->empty();
  screen.clear();
  qwk::MessageFile messages(pc::files::resolve(dir + "/" + kPacketMessageFile));
  ConferenceCursor conferences(dir + "/" + kConferenceList);
  std::optional<SequentialFile> headList;
  if (!keepHeadList) headList.emplace(dir + "/" + kHeadList);
  std::optional<SequentialFile> hiddenList;  // made with the first hidden message
  pc::files::removeFile(dir + "/" + kHiddenHeadList);
  SequentialFile starts(dir + "/" + kConferenceStarts);
  SequentialFile chains(dir + "/" + kChainFile);
  BuildProgress progress(screen);

  long long count = 0;
  long long previous = kNoConference;
  qwk::MessageWalk walk(messages);
  walk.showPolls(voting);
  while (std::optional<qwk::Message> m = walk.next()) {
    const qwk::Header& h = m->header;
    std::optional<mailstore::FilterAction> verdict;
    if (filtering) verdict = verdictOn(*filters, *m, headers);
    if (verdict == mailstore::FilterAction::kHide) {
      filtered->hiddenBlocks.insert(m->headerBlock);
    } else {
      progress.counted(++count);
      if (verdict) filtered->watchedBlocks.insert(m->headerBlock);
    }
    if (h.conference != previous) {
      starts.write(conferenceStartLines(h.conference, m->headerBlock));
      previous = h.conference;
    }
    chains.write(encodeChainRecord(chainRecordFor(m->headerBlock, h, headers)));
    auto headRecord = [&] {
      return encodeHeadRecord(
          headRecordFor(m->headerBlock, h, headers ? headers->forBlock(m->headerBlock) : nullptr));
    };
    if (verdict == mailstore::FilterAction::kHide) {
      if (!headList) continue;
      if (!hiddenList) hiddenList.emplace(dir + "/" + kHiddenHeadList);
      hiddenList->write(headRecord());
      continue;
    }
    if (headList) headList->write(headRecord());
    if (const ConferenceEntry* c = conferences.follow(h.conference))
      progress.located(std::move(m->header), *c);
  }
  progress.finish();
  starts.close();
  chains.close();
  if (headList) headList->close();
  if (hiddenList) hiddenList->close();
  // The packet's own list names every message; the hidden ones wait aside for the bookmark.
  if (!headList && filtering && !filtered->hiddenBlocks.empty())
    setHiddenRecordsAside(dir, filtered->hiddenBlocks);
  return count;
}

void buildMessageIndex(Reader& reader, Packet& packet, const WelcomeSpeech& speech) {
  pc::Machine& machine = reader.machine;
  speechProgramOff(reader);
  speechProgramOn(reader);
  showWelcome(machine, qwk::firstName(packet.userName), reader.silent, speech);
  reader.filters = mailstore::FilterSet(mailstore::readFilters(mailstore::filterFile()));
  packet.hiddenBlocks.clear();
  packet.watchedBlocks.clear();
  packet.totalMessages =
      writeIndexFiles(machine.screen(), kWorkDirectory, packet.available.bookmark, packet.headers,
                      packet.votingFile(), &reader.filters, &packet);
  packet.filterNotice = filterNoticeText(packet);
  pc::Screen& screen = machine.screen();
  screen.clear();
  screen.setForeground(1);
  printCentred(screen, 17, "Creating Message Count");
  countConferences(screen, workPath(kHeadList), workPath(kConferenceList),
                   workPath(kConferenceCounts));
}

}  // namespace reader
