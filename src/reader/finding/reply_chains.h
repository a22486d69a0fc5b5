// Who answers whom. While the index is built every message leaves a small record beside
// head.lst (its header block, number, conference, reference number and the hashed ids a
// board's extended headers give); following a chain reads the file whole and links each
// message to the one it answers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qwk/header.h"
#include "qwk/headers_dat.h"

namespace reader {

inline constexpr const char* kChainFile = "chains.dat";

struct ChainRecord {
  long long block = 0;      // header block in MESSAGES.DAT
  std::int32_t number = 0;  // message number, as the file keeps it
  std::int32_t conference = 0;
  long long reference = 0;    // the number of the message it answers, 0 for none
  std::uint64_t id = 0;       // hash of its Message-ID, 0 when the packet gives none
  std::uint64_t answers = 0;  // hash of its In-Reply-To, 0 when none
};

inline constexpr std::size_t kChainRecordLength = 40;

// A message id as the chain keeps it: a 64-bit hash, never 0 for a non-empty id.
std::uint64_t chainIdHash(std::string_view id);

std::string encodeChainRecord(const ChainRecord& record);
ChainRecord decodeChainRecord(std::string_view bytes);
ChainRecord chainRecordFor(long long headerBlock, const qwk::Header& header,
                           std::string_view messageId = {}, std::string_view inReplyTo = {});
// The same with the ids of the message's HEADERS.DAT section, where the packet has one.
ChainRecord chainRecordFor(long long headerBlock, const qwk::Header& header,
                           const std::optional<qwk::HeadersDat>& headers);

// Every record of the chain file; a missing file reads as none.
std::vector<ChainRecord> readChainFile(const std::string& path);

struct ChainEntry {
  std::size_t record;  // index into the records
  int depth;           // 1 for a direct answer
};

// Keys of 64 bits to the first record that has each: open addressing in one array of
// record indexes, each beside 32 bits of its key's hash so that a probe seldom reads the
// record; a million records cost one allocation of 16 MB, not a million.
class KeyIndex {
 public:
  explicit KeyIndex(std::size_t keys);
  // Keeps the first index given for a key; `keyOf` gives an index's key.
  template <typename KeyOf>
  void addFirst(std::uint64_t key, std::size_t index, const KeyOf& keyOf) {
    std::uint64_t hash = mixed(key);
    auto tag = static_cast<std::uint32_t>(hash);
    for (std::size_t s = slotOf(hash);; s = (s + 1) & mask_) {
      if (slots_[s].index == 0) {
        slots_[s] = {static_cast<std::uint32_t>(index + 1), tag};
        return;
      }
      if (slots_[s].tag == tag && keyOf(slots_[s].index - 1) == key) return;
    }
  }
  template <typename KeyOf>
  std::optional<std::size_t> find(std::uint64_t key, const KeyOf& keyOf) const {
    std::uint64_t hash = mixed(key);
    auto tag = static_cast<std::uint32_t>(hash);
    for (std::size_t s = slotOf(hash);; s = (s + 1) & mask_) {
      if (slots_[s].index == 0) return std::nullopt;
      if (slots_[s].tag == tag && keyOf(slots_[s].index - 1) == key) return slots_[s].index - 1;
    }
  }

 private:
  struct Slot {
    std::uint32_t index = 0;  // a record's index plus one; 0 for an empty slot
    std::uint32_t tag = 0;    // the low half of its key's hash
  };
  // Fibonacci hashing spreads keys that are not hashes already (a conference and number).
  static std::uint64_t mixed(std::uint64_t key) { return key * 11400714819323198485ULL; }
  std::size_t slotOf(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> shift_); }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  int shift_ = 0;
};

// Message numbers to the first record of each in its conference. A board numbers a
// conference's messages in a run, so where a conference's numbers lie close together they
// index an array directly (filled in order, looked up in one step); a conference whose
// numbers are scattered goes into a KeyIndex.
class NumberIndex {
 public:
  explicit NumberIndex(const std::vector<ChainRecord>& records);
  // `records` are the ones the index was made of.
  std::optional<std::size_t> find(const std::vector<ChainRecord>& records, long long conference,
                                  long long number) const;

 private:
  struct Run {
    long long conference = 0;
    long long first = 0, last = 0;  // the numbers the run covers
    std::size_t at = 0;             // where its slots begin
    bool direct = false;
  };
  const Run* runOf(long long conference) const;
  static std::uint64_t keyOf(long long conference, long long number) {
    return (static_cast<std::uint64_t>(conference) << 32) ^
           static_cast<std::uint64_t>(number & 0xFFFFFFFF);
  }

  std::vector<Run> runs_;
  std::unordered_map<long long, std::size_t> runOfConference_;
  std::vector<std::uint32_t> slots_;  // a record's index plus one; 0 for none
  KeyIndex scattered_;
};

class ReplyChains {
 public:
  explicit ReplyChains(std::vector<ChainRecord> records);

  const std::vector<ChainRecord>& records() const { return records_; }
  // The record of the message whose header is `block`, or nothing.
  const ChainRecord* atBlock(long long block) const;
  // The record of the message of that conference and number, or nothing.
  const ChainRecord* atNumber(long long conference, long long number) const;
  // The message this one answers: by its In-Reply-To id where it has one and the packet
  // holds that message, else by its reference number within its conference.
  const ChainRecord* answered(const ChainRecord& record) const;
  // The answers to a message and their answers, depth first in packet order.
  std::vector<ChainEntry> answersTo(const ChainRecord& record) const;
  // Direct answers only.
  std::size_t answerCount(const ChainRecord& record) const;

 private:
  std::size_t indexOf(const ChainRecord& record) const;
  long long parentIndex(std::size_t i) const;
  void linkChildren();
  std::span<const std::uint32_t> childrenOf(std::size_t i) const;
  auto idOf() const {
    return [this](std::size_t i) { return records_[i].id; };
  }

  std::vector<ChainRecord> records_;
  bool inBlockOrder_ = true;  // as the index build writes them
  KeyIndex byId_;
  NumberIndex byNumber_;
  std::vector<std::uint32_t> firstChild_;  // per record, where its answers start in children_
  std::vector<std::uint32_t> children_;
};

}  // namespace reader
