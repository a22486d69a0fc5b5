/*
 * Builds the index of a packet's messages in the work directory while showing progress. One walk
 * over the message file writes a conference start for each run of messages and, unless the packet
 * brought its own head list, a head record for each message; the screen is updated in the same
 * pass. buildMessageIndex shows the welcome first, then runs this walk, and last has the
 * conferences counted from the finished files.
 */
#include "reader/zoravel/index_build.h"

#include <optional>

#include "pc/files.h"
#include "pc/numbers.h"
#include "qwk/control.h"
#include "qwk/message_file.h"
#include "reader/mainmenu/centre.h"
#include "reader/rindex/conference_count.h"
#include "reader/zoravel/conference_list.h"
#include "reader/zoravel/index_files.h"
#include "reader/zoravel/sequential_file.h"
#include "reader/zoravel/speech_program.h"
#include "reader/zoravel/spinning_bar.h"
#include "reader/zoravel/work_directory.h"

namespace reader {

namespace {

constexpr int kLabelColour = 8;
constexpr int kValueColour = 9;
constexpr int kAddresseeColour = 4;
constexpr int kCountRow = 22, kCountColumn = 19;
constexpr int kDetailsRow = 14, kDetailsColumn = 20;
// A value no conference has, so the first message always starts a run.
constexpr long long kNoConference = 10000;

// The progress screen of the build: labels drawn once, values updated per message.
class BuildProgress {
 public:
  explicit BuildProgress(pc::Screen& screen) : screen_(screen), bar_(screen, "SEARCHING: ") {}

  // Called for every message, while located is called only when the conference was found in the
  // list; the details on screen can therefore belong to an earlier message than the count.
  void counted(long long count) {
    screen_.locate(kCountRow, kCountColumn);
    screen_.setForeground(kLabelColour);
    screen_.print("MESSAGE COUNT:");
    screen_.setForeground(4);
    screen_.print(pc::numberText(count));
    bar_.step();
  }

  void located(const qwk::Header& header, const ConferenceEntry& conference) {
    detail(0, "   LOCATED #: ", header.number, kValueColour);
    // The 22 blanks after the name wipe out what a longer name from the message before left on the
    // row.
    detail(1, "CONFERENCE #:",
           pc::numberText(header.conference) + conference.name + std::string(22, ' '),
           kValueColour);
    detail(2, "ADDRESSED TO: ", header.to, kAddresseeColour);
    detail(3, "        FROM: ", header.from, kValueColour);
    detail(4, "MESSAGE DATE: ", header.date, kValueColour);
    detail(5, "MESSAGE TIME: ", header.time, kValueColour);
    screen_.setForeground(kLabelColour);
  }

 private:
  void detail(int line, const char* label, const std::string& value, int colour) {
    screen_.locate(kDetailsRow + line, kDetailsColumn);
    screen_.setForeground(kLabelColour);
    screen_.print(label);
    screen_.setForeground(colour);
    screen_.print(value);
  }

  pc::Screen& screen_;
  SpinningBar bar_;
};

// Follows conf.lst one pair at a time; it keeps step only while the packet's messages
// come in conf.lst order, and stays on its last pair once the file is used up.
class ConferenceCursor {
 public:
  // The first pair is read at once, so follow can compare before it reads; an empty list leaves no
  // pair and follow then returns null each time.
  explicit ConferenceCursor(const std::string& path) : list_(path), pair_(list_.next()) {}

  // The pair for this message's conference, reading one further pair when it differs.
  const ConferenceEntry* follow(long long conference) {
    // At most one pair is read per call. With pairs 1, 5 and 9 and the cursor on 1, a message in 9
    // moves it to 5 and gets null; a second message in 9 moves it to 9 and gets the pair.
    if (pair_ && pair_->number != conference) {
      if (auto next = list_.next()) pair_ = std::move(next);
    }
    // The pointer leads into pair_, so it holds only until a later call replaces the pair.
    return pair_ && pair_->number == conference ? &*pair_ : nullptr;
  }

 private:
  // Must stay declared before pair_, whose initialiser already reads from it.
  ConferenceListReader list_;
  std::optional<ConferenceEntry> pair_;
};

}  // namespace

long long writeIndexFiles(pc::Screen& screen, const std::string& dir, bool keepHeadList) {
  screen.clear();
  qwk::MessageFile messages(pc::files::resolve(dir + "/" + kMessageFile));
  ConferenceCursor conferences(dir + "/" + kConferenceList);
  std::optional<SequentialFile> headList;
  // When the head list is kept, the file is not opened here at all, so its records stay as they
  // came; the conference starts are written anew either way.
  if (!keepHeadList) headList.emplace(dir + "/" + kHeadList);
  SequentialFile starts(dir + "/" + kConferenceStarts);
  BuildProgress progress(screen);

  long long count = 0;
  long long previous = kNoConference;
  qwk::MessageWalk walk(messages);
  while (std::optional<qwk::Message> m = walk.next()) {
    progress.counted(++count);
    const qwk::Header& h = m->header;
    // Compares with the message before, not with all earlier ones: conferences 1, 1, 5, 1 write
    // three starts, the last for 1 again.
    if (h.conference != previous) {
      starts.write(conferenceStartLines(h.conference, m->headerBlock));
      previous = h.conference;
    }
    if (headList) headList->write(encodeHeadRecord(headRecordFor(m->headerBlock, h)));
    if (const ConferenceEntry* c = conferences.follow(h.conference)) progress.located(h, *c);
  }
  // Both files are closed before returning, because the caller goes on to use them by path.
  starts.close();
  if (headList) headList->close();
  return count;
}

void buildMessageIndex(Reader& reader, Packet& packet, const WelcomeSpeech& speech) {
  pc::Machine& machine = reader.machine;
  speechProgramOff(machine, reader.silent);
  speechProgramOn(machine, reader.silent);
  showWelcome(machine, qwk::firstName(packet.userName), reader.silent, speech);
  packet.totalMessages =
      writeIndexFiles(machine.screen(), kWorkDirectory, packet.available.bookmark);
  pc::Screen& screen = machine.screen();
  screen.clear();
  screen.setForeground(1);
  printCentred(screen, 17, "Creating Message Count");
  // Has to follow writeIndexFiles, which leaves the head list complete, either just written or
  // kept from the packet.
  countConferences(screen, workPath(kHeadList), workPath(kConferenceList),
                   workPath(kConferenceCounts));
}

}  // namespace reader
