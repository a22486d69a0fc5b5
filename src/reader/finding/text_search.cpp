#include "reader/finding/text_search.h"

#include <string_view>

#include "pc/text/ascii_text.h"
#include "pc/text/case_fold.h"
#include "pc/text/user_text.h"
#include "qwk/text.h"
#include "reader/shared/workfiles/full_header.h"

namespace reader {

TextSearch::TextSearch(const std::string& messagesPath, const std::string& phrase,
                       std::optional<long long> conference, const qwk::HeadersDat* headers,
                       const qwk::VotingDat* voting)
    : file_(messagesPath),
      walk_(file_),
      phrase_(pc::foldCaseCp437(phrase)),
      conference_(conference),
      headers_(headers),
      voting_(voting) {
  walk_.showPolls(voting);
}

std::optional<SearchHit> TextSearch::next() {
  if (phrase_.empty()) return std::nullopt;
  while (std::optional<qwk::Message> m = walk_.next()) {
    if (conference_ && m->header.conference != *conference_) continue;
    ++looked_;
    if (std::optional<SearchHit> hit = match(*m)) return hit;
  }
  return std::nullopt;
}

// The blocks are taken as they stand, each line separator a line end and each zero byte a
// blank, and folded in the same step; folding keeps every byte in its place, so a hit's
// position is the same in the text as stored. Blocks run on into each other as the
// message screen shows them, so a phrase across a block's end is found too.
std::optional<SearchHit> TextSearch::match(const qwk::Message& m) {
  const qwk::HeaderFields* fields = headers_ ? headers_->forBlock(m.headerBlock) : nullptr;
  const qwk::Poll* poll = voting_ ? voting_->pollForBlock(m.headerBlock) : nullptr;
  qwk::HeaderFields pollFields;
  if (poll) {
    pollFields.subject = poll->question;
    pollFields.utf8 = poll->utf8;
    fields = &pollFields;
  }
  FullHeader full = fullHeaderOf(m.header, fields);
  const std::string& subject = full.subject.empty() ? m.header.subject : full.subject;
  std::size_t inSubject = pc::foldCaseCp437(subject).find(phrase_);
  if (inSubject != std::string::npos) return SearchHit{m.headerBlock, m.header, subject, inSubject};
  text_.clear();
  file_.forEachTextBlock(m.headerBlock, m.header.blockCountValue(),
                         [&](std::string_view block) { text_.append(block); });
  // In UTF-8 text the separator byte is part of characters; its lines end in LF.
  if (full.utf8) text_ = pc::userToCp437(text_, pc::Charset::kUtf8);
  folded_.resize(text_.size());
  for (std::size_t i = 0; i < text_.size(); ++i) {
    char& c = text_[i];
    if (c == qwk::kLineSeparator && !full.utf8) c = '\n';
    if (c == '\0') c = ' ';
    folded_[i] = pc::foldCaseCp437(c);
  }
  std::size_t at = folded_.find(phrase_);
  if (at == std::string::npos) return std::nullopt;
  std::size_t begin = text_.find_last_of("\r\n", at);
  begin = begin == std::string::npos ? 0 : begin + 1;
  std::size_t end = text_.find_first_of("\r\n", at);
  std::string line =
      text_.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  return SearchHit{m.headerBlock, m.header, pc::trimRight(line), at - begin};
}

}  // namespace reader
