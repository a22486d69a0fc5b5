#include "reader/finding/reply_chains.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "pc/files/files.h"
#include "pc/files/record_reader.h"
#include "pc/text/numbers.h"

namespace reader {

namespace {

void putNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t littleEndian(const char* at, int bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    // The file's order is the machine's: a copy, which a million records need.
    std::uint64_t value = 0;
    std::memcpy(&value, at, static_cast<std::size_t>(bytes));
    return value;
  }
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(at[i]);
  return value;
}

ChainRecord decodeWholeRecord(const char* at) {
  ChainRecord r;
  r.block = static_cast<long long>(littleEndian(at, 8));
  r.number = static_cast<std::int32_t>(littleEndian(at + 8, 4));
  r.conference = static_cast<std::int32_t>(littleEndian(at + 12, 4));
  r.reference = static_cast<long long>(littleEndian(at + 16, 8));
  r.id = littleEndian(at + 24, 8);
  r.answers = littleEndian(at + 32, 8);
  return r;
}

constexpr long long kNone = -1;

}  // namespace

std::uint64_t chainIdHash(std::string_view id) {
  if (id.empty()) return 0;
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (char c : id) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash == 0 ? 1 : hash;
}

std::string encodeChainRecord(const ChainRecord& r) {
  std::string out;
  out.reserve(kChainRecordLength);
  putNumber(out, static_cast<std::uint64_t>(r.block), 8);
  putNumber(out, static_cast<std::uint64_t>(r.number), 4);
  putNumber(out, static_cast<std::uint64_t>(r.conference), 4);
  putNumber(out, static_cast<std::uint64_t>(r.reference), 8);
  putNumber(out, r.id, 8);
  putNumber(out, r.answers, 8);
  return out;
}

ChainRecord decodeChainRecord(std::string_view bytes) {
  if (bytes.size() >= kChainRecordLength) return decodeWholeRecord(bytes.data());
  std::string padded(bytes);
  padded.resize(kChainRecordLength, '\0');
  return decodeWholeRecord(padded.data());
}

ChainRecord chainRecordFor(long long headerBlock, const qwk::Header& header,
                           std::string_view messageId, std::string_view inReplyTo) {
  ChainRecord r;
  r.block = headerBlock;
  r.number = pc::numericValue(header.number);
  r.conference = header.conference;
  r.reference = pc::numericValue(header.reference);
  r.id = chainIdHash(messageId);
  r.answers = chainIdHash(inReplyTo);
  return r;
}

ChainRecord chainRecordFor(long long headerBlock, const qwk::Header& header,
                           const std::optional<qwk::HeadersDat>& headers) {
  const qwk::HeaderFields* fields = headers ? headers->forBlock(headerBlock) : nullptr;
  if (!fields) return chainRecordFor(headerBlock, header);
  return chainRecordFor(headerBlock, header, fields->messageId.value_or(""),
                        fields->inReplyTo.value_or(""));
}

// Decoded where the records lie in the pieces read: a million records, 40 MB, are never
// held as bytes.
std::vector<ChainRecord> readChainFile(const std::string& path) {
  std::vector<ChainRecord> records;
  if (!pc::files::exists(path)) return records;
  pc::files::RecordReader file(path, kChainRecordLength);
  auto whole = static_cast<std::int64_t>(file.size() / kChainRecordLength);
  records.resize(static_cast<std::size_t>(whole));
  for (std::int64_t n = 1; n <= whole;) {
    std::string_view run = file.records(n, whole - n + 1);
    for (std::size_t at = 0; at + kChainRecordLength <= run.size(); at += kChainRecordLength)
      records[static_cast<std::size_t>(n++ - 1)] = decodeWholeRecord(run.data() + at);
  }
  return records;
}

KeyIndex::KeyIndex(std::size_t keys) {
  std::size_t size = 16;
  while (size < keys * 2) size *= 2;
  slots_.assign(size, Slot{});
  mask_ = size - 1;
  shift_ = 64;
  for (std::size_t s = size; s > 1; s /= 2) --shift_;
}

// A conference's numbers index an array when it would be at most four times as long as
// the conference has messages.
constexpr long long kDirectSpread = 4;

NumberIndex::NumberIndex(const std::vector<ChainRecord>& records) : scattered_(0) {
  std::vector<std::size_t> counts;
  std::size_t last = 0;  // records come conference by conference: the run of the one before
  for (const ChainRecord& r : records) {
    if (r.number <= 0) continue;
    if (runs_.empty() || runs_[last].conference != r.conference) {
      auto [it, added] = runOfConference_.try_emplace(r.conference, runs_.size());
      if (added) {
        runs_.push_back(Run{r.conference, r.number, r.number, 0, false});
        counts.push_back(0);
      }
      last = it->second;
    }
    Run& run = runs_[last];
    run.first = std::min<long long>(run.first, r.number);
    run.last = std::max<long long>(run.last, r.number);
    ++counts[last];
  }
  std::size_t scattered = 0;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    Run& run = runs_[i];
    long long spread = run.last - run.first + 1;
    run.direct = spread <= kDirectSpread * static_cast<long long>(counts[i]);
    if (run.direct) {
      run.at = slots_.size();
      slots_.resize(slots_.size() + static_cast<std::size_t>(spread), 0);
    } else {
      scattered += counts[i];
    }
  }
  scattered_ = KeyIndex(scattered);
  auto key = [&](std::size_t i) { return keyOf(records[i].conference, records[i].number); };
  const Run* run = nullptr;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const ChainRecord& r = records[i];
    if (r.number <= 0) continue;
    if (!run || run->conference != r.conference) run = runOf(r.conference);
    if (run->direct) {
      std::uint32_t& slot = slots_[run->at + static_cast<std::size_t>(r.number - run->first)];
      if (slot == 0) slot = static_cast<std::uint32_t>(i + 1);
    } else {
      scattered_.addFirst(keyOf(r.conference, r.number), i, key);
    }
  }
}

const NumberIndex::Run* NumberIndex::runOf(long long conference) const {
  auto found = runOfConference_.find(conference);
  return found == runOfConference_.end() ? nullptr : &runs_[found->second];
}

std::optional<std::size_t> NumberIndex::find(const std::vector<ChainRecord>& records,
                                             long long conference, long long number) const {
  const Run* run = runOf(conference);
  if (!run || number < run->first || number > run->last) return std::nullopt;
  if (!run->direct)
    return scattered_.find(keyOf(conference, number), [&](std::size_t i) {
      return keyOf(records[i].conference, records[i].number);
    });
  std::uint32_t slot = slots_[run->at + static_cast<std::size_t>(number - run->first)];
  if (slot == 0) return std::nullopt;
  return slot - 1;
}

// Packets without ids (most QWK packets) then cost no table for them.
std::size_t idCount(const std::vector<ChainRecord>& records) {
  return static_cast<std::size_t>(std::count_if(records.begin(), records.end(),
                                                [](const ChainRecord& r) { return r.id != 0; }));
}

ReplyChains::ReplyChains(std::vector<ChainRecord> records)
    : records_(std::move(records)), byId_(idCount(records_)), byNumber_(records_) {
  inBlockOrder_ =
      std::is_sorted(records_.begin(), records_.end(),
                     [](const ChainRecord& a, const ChainRecord& b) { return a.block < b.block; });
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const ChainRecord& r = records_[i];
    if (r.id != 0) byId_.addFirst(r.id, i, idOf());
  }
  linkChildren();
}

const ChainRecord* ReplyChains::atBlock(long long block) const {
  if (inBlockOrder_) {
    auto found = std::lower_bound(records_.begin(), records_.end(), block,
                                  [](const ChainRecord& r, long long b) { return r.block < b; });
    return found != records_.end() && found->block == block ? &*found : nullptr;
  }
  auto found = std::find_if(records_.begin(), records_.end(),
                            [&](const ChainRecord& r) { return r.block == block; });
  return found == records_.end() ? nullptr : &*found;
}

const ChainRecord* ReplyChains::atNumber(long long conference, long long number) const {
  std::optional<std::size_t> found = byNumber_.find(records_, conference, number);
  return found ? &records_[*found] : nullptr;
}

std::size_t ReplyChains::indexOf(const ChainRecord& record) const {
  return static_cast<std::size_t>(&record - records_.data());
}

long long ReplyChains::parentIndex(std::size_t i) const {
  const ChainRecord& r = records_[i];
  if (r.answers != 0) {
    std::optional<std::size_t> found = byId_.find(r.answers, idOf());
    if (found && *found != i) return static_cast<long long>(*found);
  }
  if (r.reference > 0) {
    std::optional<std::size_t> found = byNumber_.find(records_, r.conference, r.reference);
    if (found && *found != i) return static_cast<long long>(*found);
  }
  return kNone;
}

// Each message's answers as one stretch of a single list, in packet order.
void ReplyChains::linkChildren() {
  constexpr std::uint32_t kNoParent = 0xFFFFFFFF;
  std::vector<std::uint32_t> parents(records_.size());
  firstChild_.assign(records_.size() + 1, 0);
  for (std::size_t i = 0; i < records_.size(); ++i) {
    long long parent = parentIndex(i);
    parents[i] = parent == kNone ? kNoParent : static_cast<std::uint32_t>(parent);
    if (parent != kNone) ++firstChild_[static_cast<std::size_t>(parent) + 1];
  }
  for (std::size_t i = 1; i < firstChild_.size(); ++i) firstChild_[i] += firstChild_[i - 1];
  children_.resize(firstChild_.back());
  // Each parent's next free place, kept in the starts themselves and put back after.
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (parents[i] != kNoParent)
      children_[firstChild_[parents[i]]++] = static_cast<std::uint32_t>(i);
  for (std::size_t i = records_.size(); i > 0; --i) firstChild_[i] = firstChild_[i - 1];
  firstChild_[0] = 0;
}

std::span<const std::uint32_t> ReplyChains::childrenOf(std::size_t i) const {
  return {children_.data() + firstChild_[i], children_.data() + firstChild_[i + 1]};
}

const ChainRecord* ReplyChains::answered(const ChainRecord& record) const {
  long long parent = parentIndex(indexOf(record));
  return parent == kNone ? nullptr : &records_[static_cast<std::size_t>(parent)];
}

std::size_t ReplyChains::answerCount(const ChainRecord& record) const {
  return childrenOf(indexOf(record)).size();
}

// Depth first with an explicit stack; a packet whose references run in a circle shows
// each message once.
std::vector<ChainEntry> ReplyChains::answersTo(const ChainRecord& record) const {
  std::vector<ChainEntry> out;
  std::vector<bool> seen(records_.size(), false);
  std::size_t root = indexOf(record);
  seen[root] = true;
  std::vector<ChainEntry> stack;
  std::span<const std::uint32_t> first = childrenOf(root);
  for (auto it = first.rbegin(); it != first.rend(); ++it) stack.push_back({*it, 1});
  while (!stack.empty()) {
    ChainEntry e = stack.back();
    stack.pop_back();
    if (seen[e.record]) continue;
    seen[e.record] = true;
    out.push_back(e);
    std::span<const std::uint32_t> kids = childrenOf(e.record);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, e.depth + 1});
  }
  return out;
}

}  // namespace reader
