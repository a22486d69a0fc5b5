// HEADERS.DAT: the full header fields some boards send beside MESSAGES.DAT, one section
// per message keyed by the byte offset of its header block in hexadecimal ("[80]" is the
// first message). Each line of a section is "Key = value" or "Key: value", whichever
// mark comes first; keys are matched without regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qwk {

// The fields of one section we use. Text fields are the bytes as the file holds them:
// UTF-8 when `utf8` is set, CP437 otherwise, each up to its first line end (CR, LF, and
// in CP437 the line separator 0xE3). A field the section does not name is empty.
struct HeaderFields {
  std::optional<std::string> subject;
  std::optional<std::string> from;  // the "Sender" key
  std::optional<std::string> to;
  std::optional<std::string> messageId;
  std::optional<std::string> inReplyTo;
  std::optional<long long> conference;
  bool utf8 = false;    // "Utf8 = true": header fields and body text are UTF-8
  bool flowed = false;  // "Format = flowed": a line ending in a blank is a soft break

  bool operator==(const HeaderFields&) const = default;
};

// All sections of a file. Broken lines, sections whose name is not a hexadecimal
// number and unknown keys are ignored; a second section for the same offset and a
// second value for the same key are ignored, as the boards' own reader does.
class HeadersDat {
 public:
  static HeadersDat parse(std::string_view text);

  // The section of the message whose header block starts at byte `offset`.
  const HeaderFields* find(std::uint64_t offset) const;
  // The section of the message whose header is block `headerBlock` (numbered from 1).
  const HeaderFields* forBlock(long long headerBlock) const;

  std::size_t size() const { return sections_.size(); }
  bool empty() const { return sections_.empty(); }

 private:
  std::unordered_map<std::uint64_t, HeaderFields> sections_;
};

// The section name of a header block's offset, as written: lower-case hexadecimal.
std::string headerSectionName(std::uint64_t offset);

// One section as the boards read it: the name line, "Utf8 = true" for a UTF-8 message,
// then "To", "Sender", "Subject", "Message-ID" and "In-Reply-To" for the fields that are
// set ("Key: value"), then an empty line. A value loses its control characters (a line end
// would start a key of its own) and its blanks at either end, and is cut to the length the
// boards read.
std::string headersSection(std::uint64_t offset, const HeaderFields& fields);

}  // namespace qwk
