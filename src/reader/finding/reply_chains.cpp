#include "reader/finding/reply_chains.h"

#include "pc/files/files.h"
#include "pc/text/numbers.h"

namespace reader {

namespace {

void putNumber(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint64_t getNumber(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  return value;
}

std::uint64_t numberKey(long long conference, long long number) {
  return (static_cast<std::uint64_t>(conference) << 32) ^
         static_cast<std::uint64_t>(number & 0xFFFFFFFF);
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
  std::string padded(bytes.substr(0, kChainRecordLength));
  padded.resize(kChainRecordLength, '\0');
  ChainRecord r;
  r.block = static_cast<long long>(getNumber(padded, 0, 8));
  r.number = static_cast<std::int32_t>(getNumber(padded, 8, 4));
  r.conference = static_cast<std::int32_t>(getNumber(padded, 12, 4));
  r.reference = static_cast<long long>(getNumber(padded, 16, 8));
  r.id = getNumber(padded, 24, 8);
  r.answers = getNumber(padded, 32, 8);
  return r;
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

std::vector<ChainRecord> readChainFile(const std::string& path) {
  std::vector<ChainRecord> records;
  if (!pc::files::exists(path)) return records;
  std::string bytes = pc::files::readAll(path);
  records.reserve(bytes.size() / kChainRecordLength);
  for (std::size_t at = 0; at + kChainRecordLength <= bytes.size(); at += kChainRecordLength)
    records.push_back(decodeChainRecord(std::string_view(bytes).substr(at, kChainRecordLength)));
  return records;
}

ReplyChains::ReplyChains(std::vector<ChainRecord> records) : records_(std::move(records)) {
  byBlock_.reserve(records_.size());
  byId_.reserve(records_.size());
  byNumber_.reserve(records_.size());
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const ChainRecord& r = records_[i];
    byBlock_.try_emplace(r.block, i);
    if (r.id != 0) byId_.try_emplace(r.id, i);
    if (r.number > 0) byNumber_.try_emplace(numberKey(r.conference, r.number), i);
  }
  linkChildren();
}

const ChainRecord* ReplyChains::atBlock(long long block) const {
  auto found = byBlock_.find(block);
  return found == byBlock_.end() ? nullptr : &records_[found->second];
}

std::size_t ReplyChains::indexOf(const ChainRecord& record) const {
  return static_cast<std::size_t>(&record - records_.data());
}

long long ReplyChains::parentIndex(std::size_t i) const {
  const ChainRecord& r = records_[i];
  if (r.answers != 0) {
    auto found = byId_.find(r.answers);
    if (found != byId_.end() && found->second != i) return static_cast<long long>(found->second);
  }
  if (r.reference > 0) {
    auto found = byNumber_.find(numberKey(r.conference, r.reference));
    if (found != byNumber_.end() && found->second != i)
      return static_cast<long long>(found->second);
  }
  return kNone;
}

void ReplyChains::linkChildren() {
  children_.assign(records_.size(), {});
  for (std::size_t i = 0; i < records_.size(); ++i) {
    long long parent = parentIndex(i);
    if (parent != kNone) children_[static_cast<std::size_t>(parent)].push_back(i);
  }
}

const ChainRecord* ReplyChains::answered(const ChainRecord& record) const {
  long long parent = parentIndex(indexOf(record));
  return parent == kNone ? nullptr : &records_[static_cast<std::size_t>(parent)];
}

std::size_t ReplyChains::answerCount(const ChainRecord& record) const {
  return children_[indexOf(record)].size();
}

// Depth first with an explicit stack; a packet whose references run in a circle shows
// each message once.
std::vector<ChainEntry> ReplyChains::answersTo(const ChainRecord& record) const {
  std::vector<ChainEntry> out;
  std::vector<bool> seen(records_.size(), false);
  std::size_t root = indexOf(record);
  seen[root] = true;
  std::vector<ChainEntry> stack;
  const std::vector<std::size_t>& first = children_[root];
  for (auto it = first.rbegin(); it != first.rend(); ++it) stack.push_back({*it, 1});
  while (!stack.empty()) {
    ChainEntry e = stack.back();
    stack.pop_back();
    if (seen[e.record]) continue;
    seen[e.record] = true;
    out.push_back(e);
    const std::vector<std::size_t>& kids = children_[e.record];
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({*it, e.depth + 1});
  }
  return out;
}

}  // namespace reader
