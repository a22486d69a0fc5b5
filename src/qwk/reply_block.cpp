#include "qwk/reply_block.h"

#include "pc/text/user_text.h"

#include <cctype>
#include <cstdio>

#include "pc/product.h"
#include "pc/text/ascii_text.h"
#include "qwk/text.h"

namespace qwk {

namespace {

constexpr std::string_view kContinuedNext = "Continued Next Message \xAF\xAF\xAF";
constexpr std::string_view kContinuedFrom = " \xAE\xAE\xAE Continued from previous message";

std::string twoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", ((n % 100) + 100) % 100);
  return text;
}

}  // namespace

std::string programName() {
  return " \xFE ZORAVEL " + std::string(pc::product::kVersion) + " \xFE ";
}

std::string programTagLine(std::string_view tagline) {
  std::string out(kTearLine);
  out += kLineSeparator;
  out += programName();
  out += tagline.substr(0, kTaglineInTagLine);
  out += kLineSeparator;
  return out;
}

std::string continuationTrailer(std::string_view tagline) {
  std::string out(kContinuedNext);
  out += kLineSeparator;
  return out + programTagLine(tagline);
}

std::string continuationOpener() {
  std::string out(kContinuedFrom);
  out += kLineSeparator;
  out += kLineSeparator;
  return out;
}

std::string partSuffix(int part, int parts) {
  return " # " + std::to_string(part) + " of " + std::to_string(parts);
}

// Blanks at the end of a padded subject would push the suffix to the far end of the field.
std::string subjectOfPart(std::string_view subject, std::string_view suffix) {
  std::size_t room = suffix.size() < kSubjectWidth ? kSubjectWidth - suffix.size() : 0;
  return pc::trimRight(subject.substr(0, room)) + std::string(suffix);
}

HeaderStamp headerStamp(int year, int month, int day, double secondsSinceMidnight) {
  auto seconds = static_cast<long long>(secondsSinceMidnight);
  int hours = static_cast<int>(seconds / 3600 % 24);
  int minutes = static_cast<int>(seconds / 60 % 60);
  return {twoDigits(month) + "-" + twoDigits(day) + "-" + twoDigits(year),
          twoDigits(hours) + ":" + twoDigits(minutes)};
}

std::uint16_t conferenceValue(std::string_view conference) {
  std::string text = pc::trimLeft(conference);
  unsigned long value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = (value * 10 + static_cast<unsigned long>(c - '0')) & 0xFFFFu;
  }
  return static_cast<std::uint16_t>(value);
}

std::string replyHeaderBlock(const ReplyFields& fields, std::optional<PartOf> part, bool lastPart,
                             long long blocks, std::uint16_t counter, const HeaderStamp& stamp) {
  Header header;
  header.status = fields.status;
  header.number = pc::trimLeft(fields.conference);
  header.date = stamp.date;
  header.time = stamp.time;
  // A board finds its user by a comparison of plain letters: on the wire only a-z take
  // capitals, so "José" still reaches the user the board knows as "José".
  header.to = lastPart ? pc::upperAscii(fields.to) : fields.to;
  header.from = lastPart ? pc::upperAscii(fields.from) : fields.from;
  header.subject =
      part ? subjectOfPart(fields.subject, partSuffix(part->part, part->parts)) : fields.subject;
  // A stored reply's own reference field is kept exactly: another reader may have
  // written it right-aligned ("    1234"), which cutting to 7 would change.
  header.reference = fields.reference.size() == kReferenceWidth
                         ? fields.reference
                         : fitField(fields.reference, kNumberWidth) + " ";
  header.blocks = std::to_string(blocks);
  header.active = kActiveFlag;
  header.conference = static_cast<std::int16_t>(conferenceValue(fields.conference));
  header.logicalNumber = counter;
  header.networkTag = ' ';
  return encodeHeader(header);
}

std::string asUtf8Lines(std::string_view cp437) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= cp437.size(); ++i) {
    if (i < cp437.size() && cp437[i] != kLineSeparator) continue;
    out += pc::cp437ToUser(cp437.substr(start, i - start), pc::Charset::kUtf8);
    if (i < cp437.size()) out += '\n';
    start = i + 1;
  }
  return out;
}

void BlockCutter::addLine(std::string_view line, char end) {
  pending_.append(line);
  pending_ += end;
}

std::optional<std::string> BlockCutter::fullBlock() {
  if (pending_.size() - start_ < kBlockSize) {
    pending_.erase(0, start_);
    start_ = 0;
    return std::nullopt;
  }
  std::string block = pending_.substr(start_, kBlockSize);
  start_ += kBlockSize;
  return block;
}

std::optional<std::string> BlockCutter::lastBlock() {
  std::string rest = pending_.substr(start_);
  pending_.clear();
  start_ = 0;
  if (rest.empty()) return std::nullopt;
  return fitField(rest, kBlockSize);
}

std::string blockAsText(std::string_view block, std::string_view quotePrefix) {
  std::string out;
  out.reserve(block.size() + 16);
  for (char c : block) {
    if (c == kLineSeparator) {
      out += "\r\n";
      if (!quotePrefix.empty()) {
        out += quotePrefix;
        out += "> ";
      }
    } else {
      out += c == '\0' ? ' ' : c;
    }
  }
  return out;
}

}  // namespace qwk
