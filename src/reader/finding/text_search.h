// Full-text search over MESSAGES.DAT: the messages are walked one at a time, each one's
// text put together and compared line by line with the phrase, letter case aside. Only
// the message at hand is held, so a packet of any size costs the same memory, and the
// first hits are there long before the walk has ended.
#pragma once

#include <optional>
#include <string>

#include "qwk/headers_dat.h"
#include "qwk/message_file.h"

namespace reader {

struct SearchHit {
  long long block = 0;
  qwk::Header header;
  std::string line;    // the line that matched, as the message holds it
  std::size_t at = 0;  // where in the line the phrase starts
};

class TextSearch {
 public:
  // Searches the body and the subject of every message, or of one conference's only. With
  // the packet's HEADERS.DAT the whole subject is searched, and a message it marks as
  // UTF-8 is decoded first, so a CP437 phrase finds it too. With its VOTING.DAT the
  // polls are searched too, by their whole question.
  TextSearch(const std::string& messagesPath, const std::string& phrase,
             std::optional<long long> conference = std::nullopt,
             const qwk::HeadersDat* headers = nullptr, const qwk::VotingDat* voting = nullptr);

  // The next message that holds the phrase, or nothing once the walk has ended.
  std::optional<SearchHit> next();
  long long messagesLookedAt() const { return looked_; }

 private:
  std::optional<SearchHit> match(const qwk::Message& message);

  qwk::MessageFile file_;
  qwk::MessageWalk walk_;
  std::string phrase_;  // case folded
  std::optional<long long> conference_;
  const qwk::HeadersDat* headers_;
  const qwk::VotingDat* voting_;
  long long looked_ = 0;
  std::string text_;    // the message at hand
  std::string folded_;  // and folded
};

}  // namespace reader
