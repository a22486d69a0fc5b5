#include "reader/finding/text_search.h"

#include <algorithm>
#include <string_view>

#include "pc/text/ascii_text.h"
#include "pc/text/composed_text.h"
#include "pc/text/user_text.h"
#include "qwk/text.h"
#include "reader/shared/workfiles/full_header.h"

namespace reader {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// The search reads 256 KB at a time: fewer reads, and a piece still fits the processor's
// nearest caches while it is looked through.
constexpr std::size_t kSearchPieceBlocks = 2048;

// The line of `text` around `at`, lines ending in CR or LF.
std::pair<std::string, std::size_t> lineAround(const std::string& text, std::size_t at) {
  std::size_t begin = text.find_last_of("\r\n", at);
  begin = begin == std::string::npos ? 0 : begin + 1;
  std::size_t end = text.find_first_of("\r\n", at);
  std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  return {pc::trimRight(line), at - begin};
}

// A UTF-8 line and a place in it, in CP437: the place moves with the look-alikes.
std::pair<std::string, std::size_t> cp437Line(std::string_view line, std::size_t at) {
  return {pc::userToCp437(line, pc::Charset::kUtf8),
          pc::userToCp437(line.substr(0, at), pc::Charset::kUtf8).size()};
}

}  // namespace

TextSearch::TextSearch(const std::string& messagesPath, const std::string& phrase,
                       std::optional<long long> conference, const qwk::HeadersDat* headers,
                       const qwk::VotingDat* voting)
    : file_(messagesPath, kSearchPieceBlocks),
      walk_(file_),
      phrase_(phrase),
      conference_(conference),
      headers_(headers),
      voting_(voting) {
  walk_.showPolls(voting);
}

std::optional<SearchHit> TextSearch::next() {
  if (!findNext(true)) return std::nullopt;
  return std::move(hit_);
}

std::optional<long long> TextSearch::nextBlock() {
  if (!findNext(false)) return std::nullopt;
  return place_.headerBlock;
}

bool TextSearch::findNext(bool whole) {
  hit_.reset();
  if (phrase_.empty()) return false;
  while (walk_.next(place_)) {
    if (conference_ && place_.steps.conference != *conference_) continue;
    ++looked_;
    if (match(place_, whole) != Found::kNothing) return true;
  }
  return false;
}

void TextSearch::decodeHeader(long long block) {
  message_.headerBlock = block;
  file_.headerInto(message_.header, block);
}

TextSearch::Found TextSearch::match(const qwk::MessagePlace& place, bool whole) {
  long long block = place.headerBlock;
  // A poll is found by its whole question.
  if (const qwk::Poll* poll = voting_ ? voting_->pollForBlock(block) : nullptr) {
    qwk::HeaderFields pollFields;
    pollFields.subject = poll->question;
    pollFields.utf8 = poll->utf8;
    return matchWith(place, &pollFields, whole);
  }
  return matchWith(place, headers_ ? headers_->forBlock(block) : nullptr, whole);
}

TextSearch::Found TextSearch::matchWith(const qwk::MessagePlace& place,
                                        const qwk::HeaderFields* fields, bool whole) {
  long long block = place.headerBlock;
  if (fields && fields->utf8) {
    decodeHeader(block);
    hit_ = utf8Hit(message_, fields);
    return hit_ ? Found::kHit : Found::kNothing;
  }
  if (!phrase_.fitsCp437()) return Found::kNothing;  // CP437 text cannot hold it
  return cp437Match(place, fields, whole);
}

SearchHit TextSearch::hitOf(const qwk::Message& m, const qwk::HeaderFields* fields) const {
  FullHeader full = fullHeaderOf(m.header, fields);
  SearchHit hit;
  hit.block = m.headerBlock;
  hit.header = m.header;
  hit.from = full.from.empty() ? pc::trimBlanks(m.header.from) : full.from;
  hit.subject = full.subject.empty() ? pc::trimBlanks(m.header.subject) : full.subject;
  return hit;
}

// The blocks are looked through as they lie in the piece read, each line separator a
// line end and each zero byte a blank; blocks run on into each other as the message
// screen shows them, so a phrase across a block's end is found too, and where a piece
// ends the bytes on either side are looked through together. The line of a hit is taken
// where it lies when its piece holds it whole, else from the text put together.
std::optional<SearchHit> TextSearch::cp437TextHit(const qwk::Message& m) {
  std::size_t reach = phrase_.cp437Length() - 1;
  std::optional<std::pair<std::string, std::size_t>> line;
  bool acrossPieces = false;
  bool first = true;
  long long blocks = m.header.blockCountValue();
  std::size_t textBytes = static_cast<std::size_t>(std::max(blocks - 1, 0LL)) * qwk::kBlockSize;
  std::size_t before = 0;  // text bytes in the pieces before this one
  seam_.clear();
  file_.forEachTextRun(m.headerBlock, blocks, [&](std::string_view run) {
    if (!seam_.empty()) {
      std::size_t kept = seam_.size();
      seam_.append(run.substr(0, reach));
      if (phrase_.findInCp437(seam_) != npos) return !(acrossPieces = true);
      seam_.erase(kept);
    }
    if (std::size_t at = phrase_.findInCp437(run); at != npos) {
      std::size_t begin = run.find_last_of(static_cast<char>(qwk::kLineSeparator), at);
      std::size_t end = run.find(static_cast<char>(qwk::kLineSeparator), at);
      bool whole = (begin != std::string_view::npos || first) &&
                   (end != std::string_view::npos || before + run.size() >= textBytes);
      if (!whole) return !(acrossPieces = true);
      begin = begin == std::string_view::npos ? 0 : begin + 1;
      std::string text(run.substr(begin, end == std::string_view::npos ? end : end - begin));
      std::replace(text.begin(), text.end(), '\0', ' ');
      line = {pc::trimRight(text), at - begin};
      return false;
    }
    seam_.append(run.substr(run.size() - std::min(reach, run.size())));
    if (seam_.size() > reach) seam_.erase(0, seam_.size() - reach);
    before += run.size();
    first = false;
    return true;
  });
  if (!line && acrossPieces) line = lineOfWholeText(m);
  if (!line) return std::nullopt;
  SearchHit hit;
  std::tie(hit.line, hit.at) = std::move(*line);
  return hit;
}

std::optional<std::pair<std::string, std::size_t>> TextSearch::lineOfWholeText(
    const qwk::Message& m) {
  text_.clear();
  file_.forEachTextBlock(m.headerBlock, m.header.blockCountValue(),
                         [&](std::string_view block) { text_.append(block); });
  std::replace(text_.begin(), text_.end(), static_cast<char>(qwk::kLineSeparator), '\n');
  std::replace(text_.begin(), text_.end(), '\0', ' ');
  std::size_t at = phrase_.findInCp437(text_);
  if (at == npos) return std::nullopt;
  return lineAround(text_, at);
}

void TextSearch::lookThrough(long long first, long long end) {
  std::string_view blocks = file_.blocksFrom(first, end - first);
  stretch_.first = first;
  stretch_.end = first + static_cast<long long>(blocks.size() / qwk::kBlockSize);
  stretch_.starts.clear();
  stretch_.next = 0;
  auto base = static_cast<std::uint64_t>(first - 1) * qwk::kBlockSize;
  for (std::size_t from = 0; from < blocks.size();) {
    std::size_t at = phrase_.findInCp437(blocks.substr(from));
    if (at == npos) break;
    stretch_.starts.push_back(base + from + at);
    from += at + 1;
  }
}

// The subject the board meant: its HEADERS.DAT section's, else the header block's.
std::optional<SearchHit> TextSearch::subjectHit(const qwk::Message& m,
                                                const qwk::HeaderFields* fields) {
  std::string_view subject = fields && fields->subject && !fields->subject->empty()
                                 ? std::string_view(*fields->subject)
                                 : std::string_view(m.header.subject);
  std::size_t at = phrase_.findInCp437(subject);
  if (at == npos) return std::nullopt;
  SearchHit hit = hitOf(m, fields);
  hit.line = std::string(subject);
  hit.at = at;
  return hit;
}

// Most messages lie inside the stretch looked through with the ones before them: the
// places found there say whether the subject field or the text holds the phrase, and a
// message that holds it nowhere is passed with its header undecoded.
TextSearch::Found TextSearch::cp437Match(const qwk::MessagePlace& place,
                                         const qwk::HeaderFields* fields, bool whole) {
  long long first = place.headerBlock;
  long long blocks = std::max(place.steps.blockCount, 1LL);
  long long end = std::min(first + blocks, file_.blockCount() + 1);
  if (!stretchHolds(first, end)) lookThrough(first, end);
  if (!stretchHolds(first, end)) {
    decodeHeader(first);
    hit_ = cp437HitAlone(message_, fields);
    return hit_ ? Found::kHit : Found::kNothing;
  }
  std::uint64_t length = phrase_.cp437Length();
  auto header = static_cast<std::uint64_t>(first - 1) * qwk::kBlockSize;
  std::uint64_t subject = header + qwk::kSubjectOffset;
  std::uint64_t text = header + qwk::kBlockSize;
  auto textEnd = static_cast<std::uint64_t>(end - 1) * qwk::kBlockSize;
  std::vector<std::uint64_t>& starts = stretch_.starts;
  while (stretch_.next < starts.size() && starts[stretch_.next] < header) ++stretch_.next;
  bool inSubjectField = false;
  std::optional<std::uint64_t> inText;
  for (std::size_t i = stretch_.next; i < starts.size() && starts[i] < textEnd && !inText; ++i) {
    std::uint64_t at = starts[i];
    if (at >= subject && at + length <= subject + qwk::kSubjectWidth) inSubjectField = true;
    if (at >= text && at + length <= textEnd) inText = at;
  }
  bool sectionSubject = fields && fields->subject && !fields->subject->empty();
  if (!sectionSubject && !inSubjectField && !inText) return Found::kNothing;
  if (!whole) {
    // The subject field's place is a hit as it stands; a section's subject is looked at.
    if (inText || (!sectionSubject && inSubjectField)) return Found::kBlock;
    return phrase_.findInCp437(*fields->subject) != npos ? Found::kBlock : Found::kNothing;
  }
  decodeHeader(first);
  const qwk::Message& m = message_;
  if (sectionSubject || inSubjectField) {
    if ((hit_ = subjectHit(m, fields))) return Found::kHit;
  }
  if (!inText) return Found::kNothing;
  // The line around the place, from the piece that still holds the text; blanks and zero
  // bytes (blanks on the screen) at its end left out.
  std::string_view held = file_.blocksFrom(first + 1, end - first - 1);
  std::string_view body = held.substr(0, static_cast<std::size_t>(textEnd - text));
  auto at = static_cast<std::size_t>(*inText - text);
  auto lineEnd = [](char c) { return c == '\r' || c == '\n' || c == qwk::kLineSeparator; };
  std::size_t begin = at;
  while (begin > 0 && !lineEnd(body[begin - 1])) --begin;
  std::size_t stop = at;
  while (stop < body.size() && !lineEnd(body[stop])) ++stop;
  while (stop > begin && (body[stop - 1] == ' ' || body[stop - 1] == '\0')) --stop;
  std::string line(body.substr(begin, stop - begin));
  std::replace(line.begin(), line.end(), '\0', ' ');
  hit_ = hitOf(m, fields);
  hit_->line = std::move(line);
  hit_->at = at - begin;
  return Found::kHit;
}

std::optional<SearchHit> TextSearch::cp437HitAlone(const qwk::Message& m,
                                                   const qwk::HeaderFields* fields) {
  if (std::optional<SearchHit> hit = subjectHit(m, fields)) return hit;
  std::optional<SearchHit> found = cp437TextHit(m);
  if (!found) return std::nullopt;
  SearchHit hit = hitOf(m, fields);
  hit.line = std::move(found->line);
  hit.at = found->at;
  return hit;
}

// A UTF-8 message is compared in UTF-8, composed as the screen shows it.
std::optional<SearchHit> TextSearch::utf8Hit(const qwk::Message& m,
                                             const qwk::HeaderFields* fields) {
  std::string subject = pc::composedUtf8(
      fields->subject ? *fields->subject : pc::trimRight(std::string_view(m.header.subject)));
  if (std::size_t at = phrase_.findInUtf8(subject); at != npos) {
    SearchHit hit = hitOf(m, fields);
    std::tie(hit.line, hit.at) = cp437Line(subject, at);
    return hit;
  }
  text_.clear();
  file_.forEachTextBlock(m.headerBlock, m.header.blockCountValue(),
                         [&](std::string_view block) { text_.append(block); });
  std::replace(text_.begin(), text_.end(), '\0', ' ');
  text_ = pc::composedUtf8(text_);
  std::size_t at = phrase_.findInUtf8(text_);
  if (at == npos) return std::nullopt;
  SearchHit hit = hitOf(m, fields);
  auto [line, place] = lineAround(text_, at);
  std::tie(hit.line, hit.at) = cp437Line(line, place);
  return hit;
}

}  // namespace reader
