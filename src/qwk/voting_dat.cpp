#include "qwk/voting_dat.h"

#include <charconv>
#include <cstdio>

#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"
#include "qwk/header.h"
#include "qwk/key_lines.h"
#include "qwk/reply_block.h"

namespace qwk {

namespace {

// The boards read no more of a value than this.
constexpr std::size_t kMaxValue = 1023;

std::optional<std::uint64_t> hexOffset(std::string_view name) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value, 16);
  if (name.empty() || error != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return value;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && pc::equalsIgnoringCase(text.substr(0, start.size()), start);
}

// A number as the board's reader takes one: decimal, or hexadecimal after "0x".
std::optional<long long> numberValue(std::string_view value) {
  int base = 10;
  if (startsWithIgnoringCase(value, "0x")) {
    value.remove_prefix(2);
    base = 16;
  }
  long long n = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n, base);
  if (value.empty() || error != std::errc() || end == value.data()) return std::nullopt;
  return n;
}

bool trueValue(std::string_view value) {
  if (pc::equalsIgnoringCase(value, "true") || pc::equalsIgnoringCase(value, "yes") ||
      pc::equalsIgnoringCase(value, "on"))
    return true;
  std::optional<long long> n = numberValue(value);
  return n && *n != 0;
}

// One record as read: the keys of the section that follows an offset section.
struct Record {
  std::uint64_t offset = 0;
  std::string name;  // "poll:<id>", "vote:<id>"
  std::vector<std::pair<std::string, std::string>> keys;

  // The first value of a key, as the board's reader takes the first.
  const std::string* value(std::string_view key) const {
    for (const auto& [k, v] : keys)
      if (pc::equalsIgnoringCase(k, key)) return &v;
    return nullptr;
  }
  std::string text(std::string_view key) const {
    const std::string* v = value(key);
    return v ? *v : std::string();
  }
  std::optional<long long> number(std::string_view key) const {
    const std::string* v = value(key);
    return v ? numberValue(*v) : std::nullopt;
  }
  bool flag(std::string_view key) const {
    const std::string* v = value(key);
    return v && trueValue(*v);
  }
};

// The records of a file: an offset section opens one, the section right after it is its
// body; any other section ends it.
std::vector<Record> readRecords(std::string_view text) {
  std::vector<Record> records;
  // An offset section waiting for the section it names (a plain pair: GCC sees an
  // optional here as maybe unset).
  bool pending = false;
  std::uint64_t pendingOffset = 0;
  Record* current = nullptr;
  forEachLine(text, [&](std::string_view line) {
    std::string_view trimmed = trimmedKeyText(line);
    if (trimmed.empty() || trimmed.front() == ';') return;
    if (std::optional<std::string_view> name = sectionName(trimmed)) {
      current = nullptr;
      if (std::optional<std::uint64_t> offset = hexOffset(*name)) {
        pending = true;
        pendingOffset = *offset;
        return;
      }
      if (pending) {
        records.push_back(Record{pendingOffset, std::string(*name), {}});
        current = &records.back();
      }
      pending = false;
      return;
    }
    if (trimmed.front() == '[') {  // an unclosed name still ends the section
      current = nullptr;
      pending = false;
      return;
    }
    if (!current) return;
    if (std::optional<KeyLine> entry = splitKeyLine(trimmed))
      current->keys.emplace_back(std::string(entry->key),
                                 std::string(entry->value.substr(0, kMaxValue)));
  });
  return records;
}

std::optional<Poll> pollOf(const Record& r) {
  Poll poll;
  poll.offset = r.offset;
  poll.messageId = r.name.substr(5);
  poll.question = r.text("Subject");
  poll.sender = r.text("Sender");
  for (std::size_t i = 0; i < kMaxPollAnswers; ++i) {
    const std::string* answer = r.value("PollAnswer" + std::to_string(i));
    if (!answer) break;  // the board's reader stops at the first missing number
    poll.answers.push_back(*answer);
  }
  if (std::optional<long long> max = r.number("MaxVotes"); max && *max > 0)
    poll.maxVotes = static_cast<int>(std::min<long long>(*max, kMaxPollAnswers));
  if (std::optional<long long> results = r.number("Results"))
    poll.results = static_cast<int>(*results);
  poll.utf8 = r.flag("Utf8");
  poll.conference = r.number("Conference");
  return poll;
}

Ballot ballotOf(const Record& r) {
  Ballot ballot;
  ballot.offset = r.offset;
  ballot.messageId = r.name.substr(5);
  ballot.inReplyTo = r.text("In-Reply-To");
  // The board's import tries an up-vote first, then a down-vote, then answers.
  if (r.flag("UpVote")) {
    ballot.kind = VoteKind::kUp;
  } else if (r.flag("DownVote")) {
    ballot.kind = VoteKind::kDown;
  } else {
    ballot.kind = VoteKind::kAnswers;
    ballot.answers = static_cast<std::uint32_t>(r.number("Votes").value_or(0)) & 0xFFFF;
  }
  ballot.conference = r.number("Conference");
  return ballot;
}

}  // namespace

VotingDat VotingDat::parse(std::string_view text) {
  VotingDat result;
  for (const Record& r : readRecords(text)) {
    if (startsWithIgnoringCase(r.name, "poll:")) {
      if (std::optional<Poll> poll = pollOf(r)) {
        if (result.pollAt_.try_emplace(r.offset, result.polls_.size()).second)
          result.polls_.push_back(std::move(*poll));
      }
    } else if (startsWithIgnoringCase(r.name, "vote:")) {
      Ballot ballot = ballotOf(r);
      if (ballot.inReplyTo.empty()) continue;
      if (ballot.kind == VoteKind::kUp) ++result.upDown_[ballot.inReplyTo].up;
      if (ballot.kind == VoteKind::kDown) ++result.upDown_[ballot.inReplyTo].down;
      if (ballot.kind == VoteKind::kAnswers)
        result.picks_[ballot.inReplyTo].push_back(ballot.answers);
      result.ballots_.push_back(std::move(ballot));
    }
  }
  return result;
}

const Poll* VotingDat::pollForBlock(long long headerBlock) const {
  if (headerBlock < 1) return nullptr;
  auto it = pollAt_.find(static_cast<std::uint64_t>(headerBlock - 1) * kBlockSize);
  return it == pollAt_.end() ? nullptr : &polls_[it->second];
}

std::vector<long long> VotingDat::answerCounts(const Poll& poll) const {
  std::vector<long long> counts(poll.answers.size(), 0);
  auto it = picks_.find(poll.messageId);
  if (it == picks_.end()) return counts;
  for (std::uint32_t bits : it->second)
    for (std::size_t i = 0; i < counts.size(); ++i)
      if (bits & (1u << i)) ++counts[i];
  return counts;
}

UpDown VotingDat::votesOn(std::string_view messageId) const {
  auto it = upDown_.find(std::string(messageId));
  return it == upDown_.end() ? UpDown{} : it->second;
}

std::string voteRecord(std::uint64_t offset, const CastVote& vote) {
  char number[32];
  std::snprintf(number, sizeof number, "%llx", static_cast<unsigned long long>(offset));
  std::string out = "[" + std::string(number) + "]\n";
  out += "[vote:" + keyValueText(vote.messageId, kMaxValue) + "]\n";
  switch (vote.kind) {
    case VoteKind::kUp:
      out += "UpVote = true\n";
      break;
    case VoteKind::kDown:
      out += "DownVote = true\n";
      break;
    case VoteKind::kAnswers:
      std::snprintf(number, sizeof number, "0x%x", static_cast<unsigned>(vote.answers & 0xFFFF));
      out += "Votes = " + std::string(number) + "\n";
      break;
  }
  if (!vote.subject.empty()) out += "Subject: " + keyValueText(vote.subject, kMaxValue) + "\n";
  out += "In-Reply-To: " + keyValueText(vote.inReplyTo, kMaxValue) + "\n";
  std::snprintf(number, sizeof number, "%04hx", static_cast<unsigned short>(vote.zone));
  out += "WhenWritten:  " + keyValueText(vote.whenWritten, 20) +
         std::string(20 - std::min<std::size_t>(20, vote.whenWritten.size()), ' ') + " " + number +
         "\n";
  out += "Sender: " + keyValueText(vote.sender, kMaxValue) + "\n";
  out += "Conference: " + std::to_string(vote.conference) + "\n\n";
  return out;
}

std::unordered_map<std::uint64_t, CastVote> readVoteRecords(std::string_view text) {
  std::unordered_map<std::uint64_t, CastVote> votes;
  for (const Record& r : readRecords(text)) {
    if (!startsWithIgnoringCase(r.name, "vote:")) continue;
    Ballot b = ballotOf(r);
    CastVote vote;
    vote.messageId = b.messageId;
    vote.inReplyTo = b.inReplyTo;
    vote.kind = b.kind;
    vote.answers = b.answers;
    vote.subject = r.text("Subject");
    vote.sender = r.text("Sender");
    vote.conference = b.conference.value_or(0);
    std::string when = r.text("WhenWritten");
    std::size_t blank = when.find(' ');
    vote.whenWritten = when.substr(0, blank);
    if (blank != std::string::npos) {
      unsigned zone = 0;
      std::string_view z = trimmedKeyText(std::string_view(when).substr(blank));
      std::from_chars(z.data(), z.data() + z.size(), zone, 16);
      vote.zone = static_cast<std::int16_t>(static_cast<std::uint16_t>(zone));
    }
    votes.insert_or_assign(r.offset, std::move(vote));  // a vote cast again counts last
  }
  return votes;
}

std::string voteMessageId(std::string_view whenWritten, unsigned counter,
                          std::string_view boardId) {
  std::string id =
      "<" + std::string(whenWritten.substr(0, 14)) + "." + std::to_string(counter) + ".vote@";
  for (char c : boardId)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      id += pc::lowerAscii(c);
  return id + ".qwk>";
}

std::string voteHeaderBlock(long long conference, std::string_view to, std::string_view from,
                            std::string_view subject, std::uint16_t counter, std::string_view date,
                            std::string_view time) {
  ReplyFields fields;
  fields.status = 'V';
  fields.conference = std::to_string(conference);
  fields.to = std::string(to);
  fields.from = std::string(from);
  fields.subject = std::string(subject);
  return replyHeaderBlock(fields, std::nullopt, true, 1, counter,
                          HeaderStamp{std::string(date), std::string(time)});
}

}  // namespace qwk
