// Full-text search over MESSAGES.DAT: the messages are walked one at a time and each
// one's subject and text compared with the phrase as the user typed it, letter case and
// accents aside (pc/text/text_fold.h). The text is looked through where it lies in the
// piece of the file read, with no copy, and a message's header is decoded only when the
// message holds the phrase. A packet of any size costs the same memory, and the first
// hits are there long before the walk has ended.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pc/text/text_fold.h"
#include "qwk/headers_dat.h"
#include "qwk/message_file.h"
#include "qwk/voting_dat.h"

namespace reader {

struct SearchHit {
  long long block = 0;
  qwk::Header header;
  std::string from;     // the whole sender, decoded into CP437
  std::string subject;  // the whole subject, decoded into CP437
  std::string line;     // the line that matched, in CP437
  std::size_t at = 0;   // where in the line the phrase starts
};

class TextSearch {
 public:
  // Searches the body and the subject of every message, or of one conference's only.
  // `phrase` is UTF-8, as typed. With the packet's HEADERS.DAT the whole subject is
  // searched, and a message it marks as UTF-8 is compared in UTF-8, a CP437 one in CP437.
  // With its VOTING.DAT the polls are searched too, by their whole question.
  TextSearch(const std::string& messagesPath, const std::string& phrase,
             std::optional<long long> conference = std::nullopt,
             const qwk::HeadersDat* headers = nullptr, const qwk::VotingDat* voting = nullptr);

  // The next message that holds the phrase, or nothing once the walk has ended.
  std::optional<SearchHit> next();
  // The header block of the next one, its hit not put together: reading on through the
  // rest of the hits wants no line of each.
  std::optional<long long> nextBlock();
  long long messagesLookedAt() const { return looked_; }

 private:
  enum class Found { kNothing, kHit, kBlock };
  // Walks on to the next message that holds the phrase: its hit in hit_ when `whole`.
  bool findNext(bool whole);
  Found match(const qwk::MessagePlace& place, bool whole);
  Found matchWith(const qwk::MessagePlace& place, const qwk::HeaderFields* fields, bool whole);
  Found cp437Match(const qwk::MessagePlace& place, const qwk::HeaderFields* fields, bool whole);
  void decodeHeader(long long block);
  std::optional<SearchHit> cp437TextHit(const qwk::Message& message);
  std::optional<std::pair<std::string, std::size_t>> lineOfWholeText(const qwk::Message& message);
  std::optional<SearchHit> cp437HitAlone(const qwk::Message& message,
                                         const qwk::HeaderFields* fields);
  std::optional<SearchHit> subjectHit(const qwk::Message& message, const qwk::HeaderFields* fields);
  bool stretchHolds(long long first, long long end) const {
    return first >= stretch_.first && end <= stretch_.end;
  }
  void lookThrough(long long first, long long end);
  std::optional<SearchHit> utf8Hit(const qwk::Message& message, const qwk::HeaderFields* fields);
  SearchHit hitOf(const qwk::Message& message, const qwk::HeaderFields* fields) const;

  qwk::MessageFile file_;
  qwk::MessageWalk walk_;
  pc::FoldedPhrase phrase_;
  std::optional<long long> conference_;
  const qwk::HeadersDat* headers_;
  const qwk::VotingDat* voting_;
  long long looked_ = 0;
  // Blocks [first, end) of the file looked through at once, as one piece read holds them,
  // and where the phrase starts in them (bytes from the file's start): a message inside
  // costs no look of its own.
  struct Stretch {
    long long first = 0, end = 0;
    std::vector<std::uint64_t> starts;
    std::size_t next = 0;  // the first start not before the message at hand
  };
  Stretch stretch_;
  qwk::MessagePlace place_;  // the message at hand
  qwk::Message message_;     // its header, decoded when it holds the phrase
  std::optional<SearchHit> hit_;
  std::string seam_;  // the end of the text before a piece of the file ends
  std::string text_;  // the text of a message that holds the phrase
};

}  // namespace reader
