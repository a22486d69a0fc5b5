#include "reader/finding/finding.h"

#include <optional>

#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "pc/text/numbers.h"
#include "pc/text/user_text.h"
#include "reader/finding/message_picker.h"
#include "reader/finding/reply_chains.h"
#include "reader/finding/text_search.h"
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
  long long block = pc::numericValue(s.currentHeaderBlock);
  if (block < qwk::kFirstMessageBlock) return std::nullopt;
  return block;
}

// The refusal at the pause: the beep, and one line over the text, said as well.
FindResult refuse(Reader& reader, const std::string& text) {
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

FindResult readPicked(Reader& reader, std::vector<long long> blocks) {
  reader.state.pickedBlocks = std::move(blocks);
  reader.state.pendingCommand = Pending::kReadPicked;
  return FindResult::kReadPicked;
}

std::string repliesSaid(std::size_t count) {
  if (count == 0) return "no replies";
  return count == 1 ? "1 reply"
                    : pc::trimBlanks(pc::numberText(static_cast<long long>(count))) + " replies";
}

}  // namespace

FindResult readAnsweredMessage(Reader& reader) {
  ReplyChains chains = loadChains();
  const ChainRecord* current = currentRecord(reader.state, chains);
  if (!current) return FindResult::kStayed;
  if (const ChainRecord* answered = chains.answered(*current)) {
    qwk::MessageFile messages(pc::files::resolve(workPath(kPacketMessageFile)));
    qwk::Header h = messages.header(answered->block);
    sayLines(reader, {"answers " + byLine(h, shownHeader(reader, answered->block, h).from) + ", " +
                      repliesSaid(chains.answerCount(*answered))});
    return readPicked(reader, {answered->block});
  }
  if (current->reference == 0 && current->answers == 0)
    return refuse(reader, "THIS MESSAGE ANSWERS NO OTHER");
  if (current->reference > 0)
    return refuse(reader, "MESSAGE" + pc::numberText(current->reference) + "IS NOT IN THIS PACKET");
  return refuse(reader, "THE MESSAGE IT ANSWERS IS NOT IN THIS PACKET");
}

FindResult listAnswers(Reader& reader) {
  ReplyChains chains = loadChains();
  const ChainRecord* current = currentRecord(reader.state, chains);
  if (!current) return FindResult::kStayed;
  std::vector<ChainEntry> tree = chains.answersTo(*current);
  if (tree.empty()) return refuse(reader, "NO ANSWERS TO THIS MESSAGE IN THIS PACKET");

  qwk::MessageFile messages(pc::files::resolve(workPath(kPacketMessageFile)));
  qwk::Header root = messages.header(current->block);
  std::string rootFrom = shownHeader(reader, current->block, root).from;
  PickList list;
  list.title = " ANSWERS TO MESSAGE " + pc::trimBlanks(root.number) + " BY " + rootFrom + " ";
  list.columnHeader = kChainColumns;
  list.spokenTitle = repliesSaid(tree.size()) + " in the chain of " + byLine(root, rootFrom);
  std::size_t next = 0;
  list.next = [&]() -> std::optional<PickEntry> {
    if (next == tree.size()) return std::nullopt;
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
  Picked picked = pickMessage(reader, std::move(list));
  if (!picked.chosen) return FindResult::kBackToMessage;
  // The one picked, then its own answers, as the tree lists them.
  std::size_t at = *picked.chosen;
  std::vector<long long> blocks = {chains.records()[tree[at].record].block};
  for (std::size_t i = at + 1; i < tree.size() && tree[i].depth > tree[at].depth; ++i)
    blocks.push_back(chains.records()[tree[i].record].block);
  return readPicked(reader, std::move(blocks));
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

// The phrase as typed, in UTF-8 (the screen shows its CP437 form).
std::string askPhrase(Reader& reader) {
  pc::Machine& machine = reader.machine;
  pc::Screen& screen = machine.screen();
  drawTitleBanner(machine);
  printCentred(screen, 15,
               {{"Text To Search For In The Messages:  <", 0}, {"ENTER", kKey}, {"> Cancel", 0}});
  screen.setForeground(0);
  screen.locate(16, 16);
  sayLines(reader, {"text to search for in the messages, or enter to cancel"});
  machine.lineInput(static_cast<int>(kPhraseLength));
  return machine.lastLineTyped();
}

// "Y" limits the search to the conference of the message being read, or the one chosen.
std::optional<long long> askConference(Reader& reader, bool fromMessage) {
  const ReaderState& s = reader.state;
  std::optional<long long> conference;
  if (fromMessage) {
    if (std::optional<long long> block = currentBlock(s)) {
      qwk::MessageFile messages(pc::files::resolve(workPath(kPacketMessageFile)));
      conference = messages.header(*block).conference;
    }
  } else if (!s.chosenConferenceNumber.empty()) {
    conference = pc::numericValue(s.chosenConferenceNumber);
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

FindResult noMatches(Reader& reader, bool fromMessage) {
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

FindResult searchText(Reader& reader, bool fromMessage) {
  std::string typed = askPhrase(reader);
  std::string phrase = pc::userToCp437(typed, pc::Charset::kUtf8);  // as shown and said
  if (typed.empty()) return fromMessage ? FindResult::kBackToMessage : FindResult::kStayed;
  std::optional<long long> conference = askConference(reader, fromMessage);
  pc::Screen& screen = reader.machine.screen();
  screen.setForeground(8);
  printCentred(screen, 20, "SEARCHING...");

  TextSearch search(pc::files::resolve(workPath(kPacketMessageFile)), typed, conference,
                    reader.packet.headers ? &*reader.packet.headers : nullptr,
                    reader.packet.votingFile());
  std::vector<long long> hits;
  PickList list;
  list.title = " MESSAGES HOLDING \"" + phrase + "\" ";
  list.columnHeader = kSearchColumns;
  list.spokenTitle = "messages holding " + pc::lowerAscii(phrase);
  list.next = [&]() -> std::optional<PickEntry> {
    std::optional<SearchHit> hit = search.next();
    if (!hit) return std::nullopt;
    hits.push_back(hit->block);
    PickEntry entry;
    entry.block = hit->block;
    entry.row = listRow(hit->header, hit->from, excerpt(*hit));
    entry.detail = "Subject: " + hit->subject;
    entry.spoken =
        byLine(hit->header, hit->from) + ": " + pc::lowerAscii(pc::trimBlanks(hit->line));
    return entry;
  };
  Picked picked = pickMessage(reader, std::move(list));
  if (picked.entries.empty()) return noMatches(reader, fromMessage);
  if (!picked.chosen) return fromMessage ? FindResult::kBackToMessage : FindResult::kStayed;
  // Reading goes on from the hit picked through the hits after it, the ones not yet
  // listed included.
  while (std::optional<SearchHit> hit = search.next()) hits.push_back(hit->block);
  return readPicked(
      reader, std::vector<long long>(hits.begin() + static_cast<long>(*picked.chosen), hits.end()));
}

void connectFinding(ScreenLinks& links) {
  links.answeredMessage = readAnsweredMessage;
  links.answersList = listAnswers;
  links.textSearch = [](Reader& r, CalledFrom from) {
    return searchText(r, from == CalledFrom::kMessage);
  };
}

}  // namespace reader
