#include "reader/zoravel/reading/reading_pass.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "mailstore/mailstore.h"
#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"
#include "pc/text/cp437.h"
#include "pc/text/numbers.h"
#include "qwk/control.h"
#include "qwk/message_file.h"
#include "reader/shared/state/kept_mail_archive.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/full_header.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/message_work_file.h"
#include "reader/shared/workfiles/sequential_file.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/zoravel/reading/search_screen.h"

namespace reader {

namespace {

constexpr int kSearchTop = 12, kSearchBottom = 17;

// conf.lst's names by conference number, read once per pass: the first pair of a number
// names it, and a number conf.lst lacks takes the last pair's name.
class ConferenceNames {
 public:
  ConferenceNames() {
    for (ConferenceEntry& e : readConferenceList(workPath(kConferenceList))) {
      names_.try_emplace(e.number, e.name);
      last_ = std::move(e.name);
    }
  }
  // Messages come a conference at a time: the last name looked up is kept.
  const std::string& of(long long number) {
    if (looked_ && number == lookedNumber_) return *looked_;
    auto found = names_.find(number);
    looked_ = found == names_.end() ? &last_ : &found->second;
    lookedNumber_ = number;
    return *looked_;
  }

 private:
  std::unordered_map<long long, std::string> names_;
  std::string last_;
  const std::string* looked_ = nullptr;
  long long lookedNumber_ = 0;
};

// messages.txt is written in pieces twice the size of the index files': fewer, larger
// writes, while what is waiting still fits the processor's cache.
constexpr std::size_t kWorkFilePiece = 128 * 1024;

// messages.txt as a pass writes it, with the place where each part begins noted for the
// message screen.
class WorkFileWriter {
 public:
  // Room is kept for the parts of `messages` messages: pages not written to cost nothing.
  WorkFileWriter(WorkFileLayout& layout, long long messages)
      : out_(workPath(kMessageWorkFile), kWorkFilePiece), layout_(layout) {
    layout_.clear(static_cast<std::size_t>(std::max(0LL, messages)) * 4 + 3);
  }

  void boardBlock(const std::string& text) {
    std::uint64_t at = out_.written();
    std::size_t lastLine =
        text.size() > 2 ? text.rfind("\r\n", text.size() - 3) : std::string::npos;
    layout_.add(at, WorkLine::kBoard);
    layout_.add(at + (lastLine == std::string::npos ? 0 : lastLine + 2), WorkLine::kBoardEnd);
    out_.write(text);
  }

  // `fields` and `voting` as the message's packet gives them (kept mail brings no voting
  // file); `note`, when given, is a line put before the message's text: where kept mail
  // came from, or that the filters watch it. Returns where the message's start line is.
  std::uint64_t message(qwk::MessageFile& file, const qwk::Message& m,
                        std::string_view conferenceName, bool firstOfPass,
                        const qwk::HeaderFields* fields, const qwk::VotingDat* voting,
                        const std::string& note = {}) {
    EntryPlaces places;
    std::uint64_t at = out_.written();
    auto append = [&](pc::TextBuffer& pending) {
      if (const qwk::Poll* poll = voting ? voting->pollForBlock(m.headerBlock) : nullptr) {
        std::vector<long long> counts = voting->answerCounts(*poll);
        std::optional<std::vector<long long>> all =
            tallies_ ? tallies_(*poll, counts) : std::nullopt;
        appendPollEntry(pending, m, conferenceName, firstOfPass, &places, *poll, counts,
                        all ? &*all : nullptr);
        return;
      }
      qwk::UpDown votes;
      std::optional<qwk::UpDown> allVotes;
      if (fields && fields->messageId) {
        if (voting) votes = voting->votesOn(*fields->messageId);
        if (upDowns_) allVotes = upDowns_(*fields->messageId);
      }
      appendMessageEntry(pending, file, m, conferenceName, firstOfPass, &places, fields, votes,
                         allVotes);
    };
    if (note.empty()) {
      out_.writeWith(append);
    } else {
      pc::TextBuffer entry;
      append(entry);
      std::string text = entry.str();
      std::string line = note + "\r\n";
      text.insert(places.text, line);
      places.end += line.size();
      out_.write(text);
    }
    if (firstOfPass) layout_.add(at, WorkLine::kPhi);
    layout_.add(at + places.start, WorkLine::kMessageStart);
    layout_.add(at + places.headerEnd, WorkLine::kHeaderEnd);
    layout_.add(at + places.text, places.utf8 ? WorkLine::kUtf8Text : WorkLine::kText);
    layout_.add(at + places.end, WorkLine::kPhi);
    return at + places.start;
  }

  void close() { out_.close(); }

  // Where a poll's tally over every ballot kept comes from.
  using Tallies = std::function<std::optional<std::vector<long long>>(
      const qwk::Poll&, const std::vector<long long>&)>;
  void takeTalliesFrom(Tallies tallies) { tallies_ = std::move(tallies); }
  // Where a message's up- and down-votes over every ballot kept come from.
  using UpDowns = std::function<std::optional<qwk::UpDown>(const std::string& messageId)>;
  void takeUpDownsFrom(UpDowns upDowns) { upDowns_ = std::move(upDowns); }

 private:
  SequentialFile out_;
  WorkFileLayout& layout_;
  Tallies tallies_;
  UpDowns upDowns_;
};

void writeBoardBlock(Reader& reader, WorkFileWriter& out) {
  pc::Screen& screen = reader.machine.screen();
  screen.setWindow(kSearchTop, kSearchBottom);
  screen.clear();
  qwk::BoardInfo board = qwk::readBoardInfo(pc::files::resolve(workPath(kControlFile)));
  reader.packet.userName = board.userName();
  out.boardBlock(boardBlockText(board));
}

// After the browser: the work area cleared, the bar of row 11 mended where the browser
// wrote its legend.
void leaveBrowserScreen(pc::Screen& screen) {
  screen.clear();
  int fg = screen.foreground(), bg = screen.background();
  screen.setColor(1, 11);
  screen.locate(11, 1);
  screen.print(pc::repeat(20, 219));
  screen.locate(11, 70);
  screen.print(pc::repeat(10, 219));
  screen.setColor(fg, bg);
  screen.setWindow(12, 24);
}

// The start block of a conference's first run in ndx.lst, or nothing.
std::optional<long long> conferenceStart(long long conference) {
  pc::TextReader ndx(pc::files::resolve(workPath(kConferenceStarts)));
  while (!ndx.atEnd()) {
    long long number = pc::numericValue(ndx.readItem());
    if (ndx.atEnd()) break;
    long long block = pc::numericValue(ndx.readItem());
    if (number == conference) return block;
  }
  return std::nullopt;
}

bool conferenceChosen(const ReaderState& s) {
  return !s.selection.conferenceChoice.empty();
}

// A name as a filter compares it: blanks trimmed, in capitals.
std::string comparedName(std::string_view name) {
  return pc::upperCp437(pc::trimBlanks(name));
}

// The TO and FROM filters; each sets its flag once a message gets past it. A name matches
// the block's field or the whole name the message's HEADERS.DAT section gives.
bool passesNames(Reader& reader, const qwk::Message& m) {
  ReaderState& s = reader.state;
  const qwk::Header& h = m.header;
  WholeNames whole;
  if (s.selection.toFilter || s.selection.fromFilter)
    whole = wholeNamesOf(reader.packet.fieldsOf(m.headerBlock));
  if (s.selection.toFilter) {
    std::string wanted = pc::upperCp437(s.selection.toName);
    // An empty alias is no name: it matches nothing, not every blank To.
    std::string alias = comparedName(reader.config.alias);
    auto named = [&](std::string_view name) {
      std::string to = comparedName(name);
      return to == wanted || (s.selection.ownMail && !alias.empty() && to == alias);
    };
    if (!named(h.to) && !(!whole.to.empty() && named(whole.to))) return false;
  }
  s.pass.toMatched = true;
  if (s.selection.fromFilter) {
    std::string wanted = pc::upperCp437(s.selection.fromName);
    if (comparedName(h.from) != wanted &&
        !(!whole.from.empty() && comparedName(whole.from) == wanted))
      return false;
  }
  s.pass.fromMatched = true;
  s.pass.boardBlockWritten = true;
  return true;
}

enum class Verdict { kTake, kSkip, kEnd };

// This packet's ballots as the archive names them, counted apart from the kept ones.
std::vector<std::string> ownBallotKeys(const Reader& reader) {
  std::vector<std::string> own;
  const qwk::VotingDat* voting = reader.packet.votingFile();
  if (!voting) return own;
  std::string date = mailstore::packetDateOf(kWorkDirectory);
  for (const qwk::Ballot& b : voting->ballots())
    own.push_back(mailstore::ballotKey(reader.packet.boardId, date, b.offset, b.messageId));
  return own;
}

// A poll's tally over every ballot the archive keeps and this packet's own (counted once):
// nothing while the archive keeps no ballot of another packet on it.
std::optional<std::vector<long long>> tallyOfAllMail(const Reader& reader, const qwk::Poll& poll,
                                                     const std::vector<long long>& counts) {
  if (!reader.packet.votingFile()) return std::nullopt;
  // An archive that cannot be opened adds nothing; the packet's own tally still shows.
  std::optional<mailstore::Archive> archive = openKeptMail(reader.config);
  if (!archive) return std::nullopt;
  std::vector<long long> kept =
      archive->tally(poll.messageId, poll.answers.size(), ownBallotKeys(reader));
  if (std::all_of(kept.begin(), kept.end(), [](long long n) { return n == 0; }))
    return std::nullopt;
  for (std::size_t i = 0; i < kept.size() && i < counts.size(); ++i) kept[i] += counts[i];
  return kept;
}

WorkFileWriter::Tallies talliesOf(const Reader& reader) {
  return [&reader](const qwk::Poll& poll, const std::vector<long long>& counts) {
    return tallyOfAllMail(reader, poll, counts);
  };
}

// A message's up- and down-votes over every ballot kept and this packet's own (counted
// once), as a poll's tally: nothing while no other packet brought a vote on it. The kept
// votes are read once a pass, when the first message asks.
WorkFileWriter::UpDowns upDownsOf(const Reader& reader) {
  using Kept = std::optional<std::unordered_map<std::string, qwk::UpDown>>;
  auto kept = std::make_shared<Kept>();
  return [&reader, kept](const std::string& messageId) -> std::optional<qwk::UpDown> {
    if (!*kept) {
      *kept = std::unordered_map<std::string, qwk::UpDown>();
      try {
        if (std::optional<mailstore::Archive> archive = openKeptMail(reader.config))
          *kept = archive->upDownVotes(ownBallotKeys(reader));
      } catch (const pc::FileError&) {
        // An archive that cannot be read adds nothing; the packet's own votes still show.
      }
    }
    auto found = (*kept)->find(pc::trimBlanks(messageId));
    if (found == (*kept)->end()) return std::nullopt;
    qwk::UpDown all = found->second;
    if (const qwk::VotingDat* voting = reader.packet.votingFile()) {
      qwk::UpDown own = voting->votesOn(messageId);
      all.up += own.up;
      all.down += own.down;
    }
    return all;
  };
}

std::string watchedNote(const Packet& packet, long long block) {
  return packet.watched(block) ? std::string(kWatchedNote) : std::string();
}

// "Kept mail from HOMEBBS, packet of 01-02-2027": where a message of the archive came from.
std::string keptNote(const mailstore::KeptMessage& k) {
  std::string date = k.packetDate.substr(0, k.packetDate.find(','));
  return std::string(kKeptNote) + " " + k.board + ", packet of " + date;
}

// The kept messages of these ids still in the archive and not hidden by the filters.
std::vector<mailstore::KeptMessage> keptMessages(Reader& reader,
                                                 const std::vector<long long>& ids) {
  std::vector<mailstore::KeptMessage> kept;
  if (ids.empty()) return kept;
  std::optional<mailstore::Archive> archive = openKeptMail(reader.config);
  if (!archive) return kept;
  for (long long id : ids)
    if (std::optional<mailstore::KeptMessage> k = archive->message(id)) {
      qwk::Header h = k->header();
      std::string from = k->fields && k->fields->from ? *k->fields->from : h.from;
      std::string subject = k->fields && k->fields->subject ? *k->fields->subject : h.subject;
      if (reader.filters.verdict(from, subject) == mailstore::FilterAction::kHide) continue;
      kept.push_back(std::move(*k));
    }
  return kept;
}

// With a conference chosen the walk starts at its first message and ends once it has
// been passed: at a higher conference, or at any other after it was reached. Numbers
// are compared by value, so a choice typed "05" reads conference 5.
Verdict conferenceFilter(ReaderState& s, long long conference) {
  if (!conferenceChosen(s)) return Verdict::kTake;
  long long chosen = s.selection.chosenConference.value_or(0);
  if (conference > chosen) return Verdict::kEnd;
  if (s.pass.conferenceReached && conference != chosen) return Verdict::kEnd;
  if (conference != chosen) return Verdict::kSkip;
  s.pass.conferenceReached = true;
  return Verdict::kTake;
}

// The search screen of a pass. Only every few dozenth step of the animation is drawn
// (finish() draws the last), and the conference line only when it changes: the screen
// ends as if every message had drawn both.
class SearchScreen {
 public:
  SearchScreen(pc::Screen& screen, bool onBlueScreen)
      : screen_(screen), onBlueScreen_(onBlueScreen), animation_(screen, onBlueScreen) {}

  void lookedAt(long long foundCount) {
    if (looked_++ % kDrawEvery == 0)
      animation_.step(foundCount);
    else
      animation_.stepUnseen(foundCount);
  }

  void finish() { animation_.showLastStep(); }

  void conference(long long number, const std::string& name) {
    if (shown_ == number) return;
    showSearchedConference(screen_, number, name, onBlueScreen_);
    shown_ = number;
  }

 private:
  static constexpr long long kDrawEvery = 32;
  pc::Screen& screen_;
  bool onBlueScreen_;
  SearchAnimation animation_;
  long long looked_ = 0;
  std::optional<long long> shown_;
};

void walk(Reader& reader, long long startBlock, WorkFileWriter& out, bool onBlueScreen) {
  ReaderState& s = reader.state;
  ConferenceNames names;
  qwk::MessageFile messages(pc::files::resolve(workPath(kPacketMessageFile)));
  SearchScreen search(reader.machine.screen(), onBlueScreen);
  qwk::MessageWalk walk(messages, startBlock);
  walk.showPolls(reader.packet.votingFile());
  qwk::Message m;
  while (walk.next(m)) {
    long long conference = m.header.conference;
    const std::string& name = names.of(conference);
    if (!s.index.skipStatusBox) search.lookedAt(s.pass.foundCount);
    Verdict verdict = conferenceFilter(s, conference);
    if (verdict == Verdict::kEnd) break;
    if (verdict == Verdict::kSkip) continue;
    if (!s.index.skipStatusBox) search.conference(conference, name);
    s.index.skipStatusBox = false;
    if (reader.packet.hidden(m.headerBlock)) continue;
    if (!passesNames(reader, m)) continue;
    ++s.pass.foundCount;
    out.message(messages, m, name, s.pass.foundCount == 1, reader.packet.fieldsOf(m.headerBlock),
                reader.packet.votingFile(), watchedNote(reader.packet, m.headerBlock));
    if (s.index.indexMode) break;
  }
  search.finish();
}

// Kept messages go into a message file of their own beside the packet's, one after the
// other as a packet holds them, so they are shown as the packet's are.
std::vector<qwk::Message> writeKeptMessageFile(const std::vector<mailstore::KeptMessage>& kept) {
  std::string bytes(qwk::kBlockSize, ' ');
  std::vector<qwk::Message> messages;
  for (const mailstore::KeptMessage& k : kept) {
    long long block = static_cast<long long>(bytes.size() / qwk::kBlockSize) + 1;
    std::string text = k.text;
    text.resize((text.size() + qwk::kBlockSize - 1) / qwk::kBlockSize * qwk::kBlockSize, ' ');
    // The block count as the kept text has it, whatever the header said.
    qwk::Header header = k.header();
    header.blocks = std::to_string(1 + text.size() / qwk::kBlockSize);
    header.blocks.resize(qwk::kBlocksWidth, ' ');
    bytes += qwk::encodeHeader(header);
    bytes += text;
    messages.push_back({block, header});
  }
  pc::files::writeAll(workPath(kKeptMessageFile), bytes);
  return messages;
}

// A pass of the messages a reply chain or a text search picked, in the order picked: the
// packet's first, then the kept ones.
void writePicked(Reader& reader, WorkFileWriter& out) {
  ReaderState& s = reader.state;
  std::vector<long long> blocks = std::move(s.selection.pickedBlocks);
  std::vector<long long> keptIds = std::move(s.selection.pickedKept);
  s.selection.pickedBlocks.clear();
  s.selection.pickedKept.clear();
  s.pass.keptStarts.clear();
  ConferenceNames names;
  qwk::MessageFile messages(pc::files::resolve(workPath(kPacketMessageFile)));
  for (long long block : blocks) {
    qwk::Message m{block, messages.header(block)};
    ++s.pass.foundCount;
    out.message(messages, m, names.of(m.header.conference), s.pass.foundCount == 1,
                reader.packet.fieldsOf(m.headerBlock), reader.packet.votingFile(),
                watchedNote(reader.packet, block));
  }
  std::vector<mailstore::KeptMessage> kept = keptMessages(reader, keptIds);
  if (!kept.empty()) {
    std::vector<qwk::Message> placed = writeKeptMessageFile(kept);
    qwk::MessageFile keptFile(workPath(kKeptMessageFile));
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const mailstore::KeptMessage& k = kept[i];
      ++s.pass.foundCount;
      // Another board's conference numbers are not this packet's.
      std::string name =
          k.board == reader.packet.boardId ? names.of(placed[i].header.conference) : std::string();
      const qwk::HeaderFields* fields = k.fields ? &*k.fields : nullptr;
      std::uint64_t start = out.message(keptFile, placed[i], name, s.pass.foundCount == 1, fields,
                                        nullptr, keptNote(k));
      s.pass.keptStarts.push_back({start, k.id, k.board, k.fields});
    }
  }
  if (s.pass.foundCount > 0) s.pass.boardBlockWritten = true;
}

// The dispatcher reports what was not found. The pending command that asked for the pass
// is cleared, or the dispatcher would ask for the conference again instead.
Next reportNothingFound(ReaderState& s) {
  s.pass.passFoundNothing = true;
  s.pendingCommand = Pending::kMainMenu;
  return Next::kDispatcher;
}

}  // namespace

Next readingPass(Reader& reader) {
  ReaderState& s = reader.state;
  pc::Screen& screen = reader.machine.screen();
  std::optional<WorkFileWriter> out;
  out.emplace(s.pass.workFile, reader.packet.totalMessages);
  out->takeTalliesFrom(talliesOf(reader));
  out->takeUpDownsFrom(upDownsOf(reader));
  if (!s.pass.boardBlockWritten) writeBoardBlock(reader, *out);

  if (s.index.indexMode) {
    out.reset();
    if (reader.screens.indexBrowser) {
      reader.screens.indexBrowser(reader);
    } else {
      s.index.leaveIndex = true;  // nothing to pick from: as if the user left the index
      s.index.indexMode = false;
    }
    out.emplace(s.pass.workFile, reader.packet.totalMessages);
    out->takeTalliesFrom(talliesOf(reader));
    out->takeUpDownsFrom(upDownsOf(reader));
    leaveBrowserScreen(screen);
    if (s.index.leaveIndex) {
      s.index.leaveIndex = false;
      s.pendingCommand = Pending::kMainMenu;
      return Next::kDispatcher;
    }
    if (s.index.backToIndexChoice) {
      s.index.backToIndexChoice = false;
      return Next::kIndexChoice;
    }
  }

  s.pass.keptStarts.clear();
  if (!s.selection.pickedBlocks.empty() || !s.selection.pickedKept.empty()) {
    s.index.indexMode = false;
    s.pass.foundCount = s.message.readCount = 0;
    writePicked(reader, *out);
    out->close();
    if (s.pass.foundCount == 0) return reportNothingFound(s);
    return Next::kMessageScreen;
  }

  // A pass that follows a message screen without the dispatcher runs on its blue screen.
  bool onBlueScreen = screen.backgroundAt(kSearchTop, 1) == 1;
  if (!s.index.skipStatusBox) drawStatusBox(reader);

  long long startBlock = qwk::kFirstMessageBlock;
  if (s.index.indexMode) {
    startBlock = s.index.indexStartBlock;
  } else if (conferenceChosen(s)) {
    std::optional<long long> start =
        conferenceStart(pc::numericValue(s.selection.conferenceChoice));
    if (!start) {
      s.pass.conferenceNotFound = true;
      return reportNothingFound(s);
    }
    startBlock = *start;
  }

  screen.setWindow(kSearchTop, kSearchBottom);
  screen.clear();
  s.pass.foundCount = s.message.readCount = 0;
  s.pass.toMatched = s.pass.fromMatched = s.pass.conferenceReached = false;
  walk(reader, startBlock, *out, onBlueScreen);
  out->close();

  if (s.pass.foundCount == 0) return reportNothingFound(s);
  return Next::kMessageScreen;
}

}  // namespace reader
