// The blocks of a reply message file as this reader writes them: the header of a reply
// (the conference where a message file has its number, the answered message's number as
// the reference, the running message counter), the text as 0xE3-ended lines cut into
// 128-byte blocks padded with blanks, and the fixed texts that end a message or link the
// parts of a long one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qwk/header.h"

namespace qwk {

// A message longer than this many lines travels in parts.
inline constexpr int kLinesPerPart = 128;
// The program tag line carries this much of the tagline.
inline constexpr std::size_t kTaglineInTagLine = 63;

// What the program tag line's second line starts with, before the tagline:
// " ■ ZORAVEL 4.0 ■ " with the version of the system.
std::string programName();
inline constexpr std::string_view kTearLine = "---";

inline constexpr char kPrivateStatus = '*';
inline constexpr char kPublicStatus = ' ';

// "---", then " ■ ZORAVEL 4.0 ■ " and the tagline's first 63 characters, each line ended.
std::string programTagLine(std::string_view tagline);
// The end of a part that another part continues: "Continued Next Message »»»" run on
// after the part's last line, then the program tag line.
std::string continuationTrailer(std::string_view tagline);
// The start of a part that continues another: " ««« Continued from previous message"
// and an empty line.
std::string continuationOpener();
// " # 2 of 3".
std::string partSuffix(int part, int parts);
// The subject as a part carries it: cut to make room for the suffix, the suffix after it.
std::string subjectOfPart(std::string_view subject, std::string_view suffix);

// The values a reply header is filled from.
struct ReplyFields {
  char status = kPublicStatus;
  std::string conference;  // as typed: decimal digits, leading blanks allowed
  std::string to;
  std::string from;
  std::string subject;
  // The answered message's 7-byte number field, or empty; or a stored reply's own 8-byte
  // reference field, kept as it is.
  std::string reference;
};

// Which part of how many a header heads; a message in one piece has no suffix.
struct PartOf {
  int part = 0;
  int parts = 0;
};

struct HeaderStamp {
  std::string date;  // mm-dd-yy
  std::string time;  // hh:mm
};
HeaderStamp headerStamp(int year, int month, int day, double secondsSinceMidnight);

// The header block of one part. TO and FROM are upper-cased in the last (or only) part;
// `blocks` counts the header and its text blocks; `counter` is the running message counter.
std::string replyHeaderBlock(const ReplyFields& fields, std::optional<PartOf> part, bool lastPart,
                             long long blocks, std::uint16_t counter, const HeaderStamp& stamp);

// The numeric value of a conference as typed (its leading digits), as the header holds it.
std::uint16_t conferenceValue(std::string_view conference);

// Text waiting to be cut into blocks.
class BlockCutter {
 public:
  void add(std::string_view bytes) { pending_.append(bytes); }
  // The line and its end: 0xE3, or LF in a UTF-8 message.
  void addLine(std::string_view line, char end = '\xE3');
  // The next full block, while 128 bytes or more wait.
  std::optional<std::string> fullBlock();
  // The rest, padded with blanks to a block; nothing when no byte waits.
  std::optional<std::string> lastBlock();

 private:
  std::string pending_;
  std::size_t start_ = 0;
};

// A text of this reader's own (CP437, its lines ended by 0xE3: a tag line, a continuation
// line) as a UTF-8 message carries it: in UTF-8, its lines ended by LF.
std::string asUtf8Lines(std::string_view cp437);

// A text block turned back into text lines: every 0xE3 becomes CR LF, followed by the
// quote prefix and "> " when one is given; every zero byte becomes a blank.
std::string blockAsText(std::string_view block, std::string_view quotePrefix = {});

}  // namespace qwk
