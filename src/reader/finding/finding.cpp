#include "reader/finding/finding.h"

#include <algorithm>
#include <optional>

#include "mailstore/mailstore.h"

#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "pc/text/numbers.h"
#include "pc/text/user_text.h"
#include "reader/finding/message_picker.h"
#include "reader/finding/reply_chains.h"
#include "reader/finding/text_search.h"
#include "reader/shared/state/current_message.h"
#include "reader/shared/state/kept_mail_archive.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/widgets/screen_text.h"
#include "reader/shared/workfiles/full_header.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr int kNoticeRow = 22;
constexpr int kKey = 4;
const char* const kChainColumns = "NUM     CNF   FROM                 SUBJECT";
constexpr std::string_view kBranch = "└ "_cp;  // before a second-level answer
const char* const kSearchColumns = "NUM     CNF   FROM                 MATCHING LINE";

std::string fitted(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::optional<long long> currentBlock(const ReaderState& s) {
  long long block = s.message.currentHeaderBlock;
  if (block < qwk::kFirstMessageBlock) return std::nullopt;
  return block;
}

// The refusal at the pause: the beep, and one line over the text, said as well.
Found refuse(const Reader& reader, const std::string& text) {
  reader.machine.refusalBeep();
  pc::Screen& screen = reader.machine.screen();
  std::string line = " " + text + " ";
  putText(screen, kNoticeRow, centreColumn(static_cast<int>(line.size())), line, 14, 4);
  sayLines(reader, {pc::lowerAscii(text)});
  return FindResult::kStayed;
}

// A message's sender and subject as its board meant them: whole, and a UTF-8 message's
// decoded into CP437.
struct ShownHeader {
  std::string from, subject;
};

ShownHeader shownHeader(const Reader& reader, long long block, const qwk::Header& h) {
  FullHeader full = fullHeaderOf(h, reader.packet.fieldsOf(block));
  return {full.from.empty() ? pc::trimBlanks(h.from) : full.from,
          full.subject.empty() ? pc::trimBlanks(h.subject) : full.subject};
}

// The list row of a message: number at 1, conference at 8 (as the message index shows
// them), the sender at 15 and from column 36 `rest`.
std::string listRow(const qwk::Header& h, const std::string& from, const std::string& rest) {
  std::string row = fitted(h.number, 7);
  row += fitted(pc::fieldNumber(h.conference), 6);
  row += ' ';
  row += fitted(from.substr(0, 20), 21);
  row += rest;
  return row.substr(0, 80);
}

std::string byLine(const qwk::Header& h, const std::string& from) {
  return "message " + pc::trimBlanks(h.number) + " by " + pc::lowerAscii(from);
}

ReplyChains loadChains() {
  return ReplyChains(readChainFile(workPath(kChainFile)));
}

// The chain record of the message being read, or none before one is shown.
const ChainRecord* currentRecord(const ReaderState& s, const ReplyChains& chains) {
  std::optional<long long> block = currentBlock(s);
  return block ? chains.atBlock(*block) : nullptr;
}

Found readPicked(std::vector<long long> blocks) {
  return {std::move(blocks), {}};
}

std::string repliesSaid(std::size_t count) {
  if (count == 0) return "no replies";
  return count == 1 ? "1 reply"
                    : pc::trimBlanks(pc::numberText(static_cast<long long>(count))) + " replies";
}

Found readKept(std::vector<long long> blocks, std::vector<long long> kept) {
  return {std::move(blocks), std::move(kept)};
}

// The archive of kept mail, when it is kept and there is one yet; one that cannot be
// opened is said, and the packet alone is looked in.
std::optional<mailstore::Archive> openArchive(const Reader& reader) {
  std::string refusal;
  std::optional<mailstore::Archive> archive = openKeptMail(reader.config, &refusal);
  if (!refusal.empty()) refuse(reader, "KEPT MAIL CANNOT BE OPENED: " + refusal);
  return archive;
}

// The packet date as a list shows it: the date alone.
std::string keptDate(const mailstore::KeptHit& hit) {
  return hit.packetDate.substr(0, hit.packetDate.find(','));
}

// "HOMEBBS 01-02-2027": where a kept message came from, in a list row.
std::string keptPlace(const mailstore::KeptHit& hit) {
  return hit.board + " " + keptDate(hit);
}

std::string keptSaid(const mailstore::KeptHit& hit) {
  return "kept mail from " + pc::lowerAscii(hit.board) + ", packet of " + keptDate(hit);
}

bool hiddenByFilters(const Reader& reader, const mailstore::KeptHit& hit) {
  return reader.filters.verdict(hit.header.from, hit.subject) == mailstore::FilterAction::kHide;
}

// The packet's own record of a kept message, when the open packet holds it.
const ChainRecord* inThisPacket(const Reader& reader, const ReplyChains& chains,
                                const mailstore::KeptHit& hit) {
  if (hit.board != reader.packet.boardId) return nullptr;
  return chains.atNumber(hit.header.conference, pc::numericValue(hit.header.number));
}

std::string idOf(const qwk::HeaderFields* fields, bool answering) {
  if (!fields) return {};
  const std::optional<std::string>& id = answering ? fields->inReplyTo : fields->messageId;
  return id ? pc::trimBlanks(*id) : std::string();
}

PickEntry keptEntry(const mailstore::KeptHit& hit, const std::string& rest) {
  PickEntry entry;
  entry.kept = hit.id;
  std::string from = pc::trimBlanks(hit.header.from);
  entry.row = listRow(hit.header, from, "[" + keptPlace(hit) + "] " + rest);
  entry.detail = "Kept mail from " + hit.board + ", packet of " + keptDate(hit) +
                 "   Subject: " + pc::trimBlanks(hit.subject);
  entry.spoken = byLine(hit.header, from) + ", " + pc::lowerAscii(pc::trimBlanks(hit.subject)) +
                 ", " + keptSaid(hit);
  return entry;
}

}  // namespace

namespace {

// What the packet lacks, looked for in the archive: the message `current` answers. It is
// read from the packet where the packet has it after all.
std::optional<Found> answeredInArchive(const Reader& reader, const ReplyChains& chains,
                                       const CurrentMessage& current) {
  std::optional<mailstore::Archive> archive = openArchive(reader);
  if (!archive) return std::nullopt;
  std::optional<mailstore::KeptHit> hit =
      archive->answered(current.board, current.header.conference,
                        pc::numericValue(current.header.reference), idOf(current.fields, true));
  if (!hit || hit->id == current.kept) return std::nullopt;
  if (hiddenByFilters(reader, *hit)) return refuse(reader, "THE MESSAGE IT ANSWERS IS HIDDEN");
  if (const ChainRecord* own = inThisPacket(reader, chains, *hit)) {
    if (reader.packet.hidden(own->block)) return refuse(reader, "THE MESSAGE IT ANSWERS IS HIDDEN");
    sayLines(reader, {"answers " + byLine(hit->header, pc::trimBlanks(hit->header.from))});
    return readPicked({own->block});
  }
  sayLines(reader, {"answers " + byLine(hit->header, pc::trimBlanks(hit->header.from)) + ", " +
                    keptSaid(*hit)});
  return readKept({}, {hit->id});
}

}  // namespace

Found readAnsweredMessage(const Reader& reader) {
  std::optional<CurrentMessage> message = currentMessage(reader);
  if (!message) return FindResult::kStayed;
  ReplyChains chains = loadChains();
  if (message->kept != 0) {
    if (std::optional<Found> found = answeredInArchive(reader, chains, *message)) return *found;
    if (pc::numericValue(message->header.reference) <= 0 && idOf(message->fields, true).empty())
      return refuse(reader, "THIS MESSAGE ANSWERS NO OTHER");
    return refuse(reader, "THE MESSAGE IT ANSWERS IS NOT IN YOUR MAIL");
  }
  const ChainRecord* current = currentRecord(reader.state, chains);
  if (!current) return FindResult::kStayed;
  if (const ChainRecord* answered = chains.answered(*current)) {
    if (reader.packet.hidden(answered->block))
      return refuse(reader, "THE MESSAGE IT ANSWERS IS HIDDEN");
    qwk::MessageFile messages(pc::files::resolve(workPath(kPacketMessageFile)));
    qwk::Header h = messages.header(answered->block);
    sayLines(reader, {"answers " + byLine(h, shownHeader(reader, answered->block, h).from) + ", " +
                      repliesSaid(chains.answerCount(*answered))});
    return readPicked({answered->block});
  }
  if (current->reference == 0 && current->answers == 0)
    return refuse(reader, "THIS MESSAGE ANSWERS NO OTHER");
  if (std::optional<Found> found = answeredInArchive(reader, chains, *message)) return *found;
  if (current->reference > 0)
    return refuse(reader, "MESSAGE" + pc::numberText(current->reference) + "IS NOT IN THIS PACKET");
  return refuse(reader, "THE MESSAGE IT ANSWERS IS NOT IN THIS PACKET");
}

namespace {

// The answers the archive holds that the packet does not, oldest first; those the packet
// holds go into `own`, to be read from it.
std::vector<mailstore::KeptHit> keptAnswers(const Reader& reader, const ReplyChains& chains,
                                            const CurrentMessage& current,
                                            std::vector<const ChainRecord*>& own) {
  std::vector<mailstore::KeptHit> found;
  std::optional<mailstore::Archive> archive = openArchive(reader);
  if (!archive) return found;
  for (mailstore::KeptHit& hit :
       archive->answersTo(current.board, current.header.conference,
                          pc::numericValue(current.header.number), idOf(current.fields, false))) {
    if (hit.id == current.kept || hiddenByFilters(reader, hit)) continue;
    if (const ChainRecord* record = inThisPacket(reader, chains, hit))
      own.push_back(record);
    else
      found.push_back(std::move(hit));
  }
  return found;
}

// A kept message's answers that this packet holds, with their own answers, as a tree: those
// the archive named, and those the packet's chain records link to it (the packet may not
// be kept yet).
std::vector<ChainEntry> packetAnswersOfKept(const Reader& reader, const ReplyChains& chains,
                                            const CurrentMessage& current,
                                            std::vector<const ChainRecord*> own) {
  std::uint64_t id = chainIdHash(idOf(current.fields, false));
  long long number = pc::numericValue(current.header.number);
  bool sameBoard = current.board == reader.packet.boardId;
  for (const ChainRecord& r : chains.records()) {
    bool byId = id != 0 && r.answers == id;
    bool byNumber = sameBoard && r.answers == 0 && r.reference == number && number > 0 &&
                    r.conference == current.header.conference;
    if ((byId || byNumber) && std::find(own.begin(), own.end(), &r) == own.end()) own.push_back(&r);
  }
  std::sort(own.begin(), own.end());  // in packet order
  std::vector<ChainEntry> tree;
  for (const ChainRecord* record : own) {
    if (reader.packet.hidden(record->block)) continue;
    tree.push_back({static_cast<std::size_t>(record - chains.records().data()), 1});
    for (ChainEntry e : chains.answersTo(*record))
      if (!reader.packet.hidden(chains.records()[e.record].block))
        tree.push_back({e.record, e.depth + 1});
  }
  return tree;
}

}  // namespace

Found listAnswers(Reader& reader) {
  std::optional<CurrentMessage> message = currentMessage(reader);
  if (!message) return FindResult::kStayed;
  ReplyChains chains = loadChains();
  const ChainRecord* current = message->kept != 0 ? nullptr : currentRecord(reader.state, chains);
  if (message->kept == 0 && !current) return FindResult::kStayed;
  std::vector<ChainEntry> tree;
  if (current)
    for (const ChainEntry& e : chains.answersTo(*current))
      if (!reader.packet.hidden(chains.records()[e.record].block)) tree.push_back(e);
  std::vector<const ChainRecord*> own;
  std::vector<mailstore::KeptHit> kept = keptAnswers(reader, chains, *message, own);
  if (message->kept != 0) tree = packetAnswersOfKept(reader, chains, *message, own);
  if (tree.empty() && kept.empty())
    return refuse(reader, message->kept != 0 ? "NO ANSWERS TO THIS MESSAGE IN YOUR MAIL"
                                             : "NO ANSWERS TO THIS MESSAGE IN THIS PACKET");

  qwk::MessageFile messages(pc::files::resolve(workPath(kPacketMessageFile)));
  const qwk::Header& root = message->header;
  FullHeader rootFull = fullHeaderOf(root, message->fields);
  std::string rootFrom = rootFull.from.empty() ? pc::trimBlanks(root.from) : rootFull.from;
  PickList list;
  list.title = " ANSWERS TO MESSAGE " + pc::trimBlanks(root.number) + " BY " + rootFrom + " ";
  list.columnHeader = kChainColumns;
  list.spokenTitle =
      repliesSaid(tree.size() + kept.size()) + " in the chain of " + byLine(root, rootFrom);
  std::size_t next = 0;
  list.next = [&]() -> std::optional<PickEntry> {
    if (next >= tree.size()) {
      // Then the answers that came in other packets, marked by where they came from.
      if (next == tree.size() + kept.size()) return std::nullopt;
      const mailstore::KeptHit& hit = kept[next++ - tree.size()];
      return keptEntry(hit, pc::trimBlanks(hit.subject));
    }
    const ChainEntry& e = tree[next++];
    const ChainRecord& r = chains.records()[e.record];
    qwk::Header h = messages.header(r.block);
    ShownHeader shown = shownHeader(reader, r.block, h);
    std::string indent(static_cast<std::size_t>(2 * std::min(e.depth - 1, 10)), ' ');
    std::string branch = e.depth > 1 ? std::string(kBranch) : std::string();
    PickEntry entry;
    entry.block = r.block;
    entry.row = listRow(h, shown.from, indent + branch + shown.subject);
    entry.detail = "To: " + pc::trimBlanks(h.to) + "   Date: " + h.date + " " + h.time;
    const ChainRecord* parent = chains.answered(r);
    std::string answers =
        parent ? ", answers message " + pc::trimBlanks(pc::numberText(parent->number)) : "";
    entry.spoken = byLine(h, shown.from) + ", " + pc::lowerAscii(shown.subject) + answers + ", " +
                   repliesSaid(chains.answerCount(r));
    return entry;
  };
  Picked picked = pickMessage(reader, reader.state.keyRefusalTold, std::move(list));
  if (!picked.chosen) return FindResult::kBackToMessage;
  std::size_t at = *picked.chosen;
  if (at >= tree.size()) return readKept({}, {kept[at - tree.size()].id});
  // The one picked, then its own answers, as the tree lists them.
  std::vector<long long> blocks = {chains.records()[tree[at].record].block};
  for (std::size_t i = at + 1; i < tree.size() && tree[i].depth > tree[at].depth; ++i)
    blocks.push_back(chains.records()[tree[i].record].block);
  return readPicked(std::move(blocks));
}

namespace {

constexpr std::size_t kPhraseLength = 48;
constexpr std::size_t kExcerptWidth = 45;

// The matched line from a little before the phrase, so the phrase is in sight.
std::string excerpt(const SearchHit& hit) {
  std::string line = hit.line;
  std::size_t from = hit.at > 12 ? hit.at - 12 : 0;
  std::size_t lead = line.find_first_not_of(' ');
  if (lead != std::string::npos && lead > from && lead <= hit.at) from = lead;
  std::string shown = line.substr(from);
  if (from > 0 && from != lead) shown = ".." + shown;
  return shown.substr(0, kExcerptWidth);
}

// What a hit says of its text: the sentence that holds the phrase, not the whole line (a
// paragraph written as one line would take half a minute), and never more than a few
// words either side of it.
std::string spokenExcerpt(const SearchHit& hit) {
  constexpr std::size_t kBefore = 40, kAfter = 80;
  const std::string& line = hit.line;
  std::size_t at = std::min(hit.at, line.size());
  std::size_t start = 0;
  for (std::size_t i = at; i >= 2; --i)
    if (line[i - 1] == ' ' && std::string_view(".!?").find(line[i - 2]) != std::string_view::npos) {
      start = i;
      break;
    }
  std::size_t end = line.size();
  for (std::size_t i = at; i + 1 < line.size(); ++i)
    if (std::string_view(".!?").find(line[i]) != std::string_view::npos && line[i + 1] == ' ') {
      end = i + 1;
      break;
    }
  if (at > start + kBefore) start = line.find(' ', at - kBefore) + 1;
  if (end > at + kAfter) end = std::min(end, line.rfind(' ', at + kAfter));
  if (start > at) start = at;
  if (end <= at) end = line.size();
  return pc::trimBlanks(line.substr(start, end - start));
}

// The phrase as typed, in UTF-8 (the screen shows its CP437 form).
std::string askPhrase(const Reader& reader) {
  pc::Machine& machine = reader.machine;
  pc::Screen& screen = machine.screen();
  drawTitleBanner(machine);
  printCentred(screen, 15,
               {{"Text To Search For In The Messages:  <", 0}, {"ENTER", kKey}, {"> Cancel", 0}});
  screen.setForeground(0);
  screen.locate(16, 16);
  // The line input says its question, the row above.
  machine.lineInput(static_cast<int>(kPhraseLength));
  return machine.lastLineTyped();
}

// "Y" limits the search to the conference of the message being read, or the one chosen.
std::optional<long long> askConference(const Reader& reader, bool fromMessage) {
  const ReaderState& s = reader.state;
  std::optional<long long> conference;
  if (fromMessage) {
    if (std::optional<long long> block = currentBlock(s)) {
      qwk::MessageFile messages(pc::files::resolve(workPath(kPacketMessageFile)));
      conference = messages.header(*block).conference;
    }
  } else {
    conference = s.selection.chosenConference;
  }
  if (!conference) return std::nullopt;
  std::string number = pc::trimBlanks(pc::numberText(*conference));
  printCentred(
      reader.machine.screen(), 18,
      {{"Only In Conference " + number + "? (", 0}, {"Y", kKey}, {"/", 0}, {"N", kKey}, {")", 0}});
  sayLines(reader, {"only in conference " + number + "? yes or no"});
  for (;;) {
    std::string key = reader.machine.waitKey();
    if (key == "y" || key == "Y") return conference;
    if (key == "n" || key == "N" || key == "\r" || key == std::string(1, '\x1b'))
      return std::nullopt;
  }
}

// After the phrase: this packet, or all the mail the archive keeps.
bool askAllMail(const Reader& reader) {
  printCentred(
      reader.machine.screen(), 17,
      {{"Search (", 0}, {"T", kKey}, {")his Packet Or (", 0}, {"A", kKey}, {")ll Your Mail?", 0}});
  sayLines(reader, {"search this packet or all your mail? t or a"});
  for (;;) {
    std::string key = reader.machine.waitKey();
    if (key == "a" || key == "A") return true;
    if (key == "t" || key == "T" || key == "\r" || key == std::string(1, '\x1b')) return false;
  }
}

Found noMatches(const Reader& reader, bool fromMessage) {
  pc::Screen& screen = reader.machine.screen();
  screen.setWindow(12, 24);
  screen.setColor(0, 7);
  screen.clear();
  printCentred(screen, 17, {{"No Matches Found", 4}});
  reader.machine.refusalBeep();
  sayLines(reader, {"no matches found"});
  reader.machine.pause(1);
  return fromMessage ? FindResult::kBackToMessage : FindResult::kStayed;
}

}  // namespace

namespace {

// The archive's hits for a phrase, a page at a time, without the open packet's own
// messages (the packet's walk finds those) and those the filters hide.
class KeptHits {
 public:
  KeptHits(const Reader& reader, mailstore::Archive& archive, const std::string& phrase)
      : reader_(reader), archive_(archive), phrase_(phrase), chains_(loadChains()) {}

  std::optional<mailstore::KeptHit> next() {
    for (;;) {
      if (at_ == page_.size()) {
        if (ended_) return std::nullopt;
        page_ = archive_.search(phrase_, kPage, after_);
        at_ = 0;
        ended_ = page_.size() < kPage;
        if (page_.empty()) return std::nullopt;
        after_ = page_.back().id;
      }
      mailstore::KeptHit& hit = page_[at_++];
      if (inThisPacket(reader_, chains_, hit) || hiddenByFilters(reader_, hit)) continue;
      return std::move(hit);
    }
  }

 private:
  static constexpr std::size_t kPage = 20;
  const Reader& reader_;
  mailstore::Archive& archive_;
  std::string phrase_;
  ReplyChains chains_;
  std::vector<mailstore::KeptHit> page_;
  std::size_t at_ = 0;
  long long after_ = 0;
  bool ended_ = false;
};

}  // namespace

Found searchText(Reader& reader, bool fromMessage) {
  std::string typed = askPhrase(reader);
  std::string phrase = pc::userToCp437(typed, pc::Charset::kUtf8);  // as shown and said
  if (typed.empty()) return fromMessage ? FindResult::kBackToMessage : FindResult::kStayed;
  // Asked only when the archive keeps more than this packet's own mail.
  std::optional<mailstore::Archive> archive = openArchive(reader);
  if (archive && (!archive->keepsOtherPackets(reader.packet.boardId,
                                              mailstore::packetDateOf(kWorkDirectory)) ||
                  !askAllMail(reader)))
    archive.reset();
  std::optional<long long> conference;
  if (!archive) conference = askConference(reader, fromMessage);
  std::optional<KeptHits> kept;
  if (archive) kept.emplace(reader, *archive, typed);
  pc::Screen& screen = reader.machine.screen();
  screen.setForeground(8);
  printCentred(screen, 20, "SEARCHING...");

  TextSearch search(pc::files::resolve(workPath(kPacketMessageFile)), typed, conference,
                    reader.packet.headers ? &*reader.packet.headers : nullptr,
                    reader.packet.votingFile());
  std::vector<long long> hits;
  std::vector<long long> keptHits;
  bool packetEnded = false;
  PickList list;
  list.title = " MESSAGES HOLDING \"" + phrase + "\"" + (kept ? " IN ALL YOUR MAIL " : " ");
  list.columnHeader = kSearchColumns;
  list.spokenTitle =
      "messages holding " + pc::lowerAscii(phrase) + (kept ? " in all your mail" : "");
  list.spokenCount = [phrase, inKept = kept.has_value()](std::size_t count, bool complete) {
    std::string said = (complete ? "" : "at least ") + std::to_string(count);
    said += count == 1 && complete ? " message holds " : " messages hold ";
    return said + pc::lowerAscii(phrase) + (inKept ? " in all your mail" : "");
  };
  auto packetHit = [&]() -> std::optional<SearchHit> {
    while (!packetEnded) {
      std::optional<SearchHit> hit = search.next();
      if (!hit) packetEnded = true;
      if (hit && !reader.packet.hidden(hit->block)) return hit;
    }
    return std::nullopt;
  };
  list.next = [&]() -> std::optional<PickEntry> {
    std::optional<SearchHit> hit = packetHit();
    if (!hit && kept) {
      std::optional<mailstore::KeptHit> k = kept->next();
      if (!k) return std::nullopt;
      keptHits.push_back(k->id);
      return keptEntry(*k, pc::trimBlanks(k->subject));
    }
    if (!hit) return std::nullopt;
    hits.push_back(hit->block);
    PickEntry entry;
    entry.block = hit->block;
    entry.row = listRow(hit->header, hit->from, excerpt(*hit));
    entry.detail = "Subject: " + hit->subject;
    entry.spoken = byLine(hit->header, hit->from) + ": " + pc::lowerAscii(spokenExcerpt(*hit));
    return entry;
  };
  Picked picked = pickMessage(reader, reader.state.keyRefusalTold, std::move(list));
  if (picked.entries.empty()) return noMatches(reader, fromMessage);
  if (!picked.chosen) return fromMessage ? FindResult::kBackToMessage : FindResult::kStayed;
  // Reading goes on from the hit picked through the hits after it, the packet's not yet
  // listed included; kept mail after the packet's, as far as the list went.
  std::size_t at = *picked.chosen;
  if (at >= hits.size()) {
    std::size_t from = at - hits.size();
    return readKept(
        {}, std::vector<long long>(keptHits.begin() + static_cast<long>(from), keptHits.end()));
  }
  // Only the blocks of the rest: the walk goes on where the list left it.
  while (!packetEnded) {
    std::optional<long long> block = search.nextBlock();
    packetEnded = !block;
    if (block && !reader.packet.hidden(*block)) hits.push_back(*block);
  }
  return readKept(std::vector<long long>(hits.begin() + static_cast<long>(at), hits.end()),
                  keptHits);
}

void connectFinding(ScreenLinks& links) {
  links.answeredMessage = readAnsweredMessage;
  links.answersList = listAnswers;
  links.textSearch = [](Reader& r, CalledFrom from) {
    return searchText(r, from == CalledFrom::kMessage);
  };
}

}  // namespace reader
