// The 128-byte message header block of MESSAGES.DAT (and of the reply message file).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qwk {

inline constexpr std::size_t kBlockSize = 128;

// Widths of the text fields; every text field is kept with its padding, as the block
// holds it.
inline constexpr std::size_t kNumberWidth = 7;
inline constexpr std::size_t kDateWidth = 8;
inline constexpr std::size_t kTimeWidth = 5;
inline constexpr std::size_t kNameWidth = 25;
inline constexpr std::size_t kSubjectWidth = 37;  // subject and password fields together
inline constexpr std::size_t kReferenceWidth = 8;
inline constexpr std::size_t kBlocksWidth = 6;
inline constexpr std::size_t kSubjectOffset = 71;  // where the subject field starts

inline constexpr char kActiveFlag = '\xE1';

struct Header {
  char status = ' ';
  std::string number = std::string(kNumberWidth, ' ');  // in replies: the conference
  std::string date = std::string(kDateWidth, ' ');
  std::string time = std::string(kTimeWidth, ' ');
  std::string to = std::string(kNameWidth, ' ');
  std::string from = std::string(kNameWidth, ' ');
  std::string subject = std::string(kSubjectWidth, ' ');
  std::string reference = std::string(kReferenceWidth, ' ');
  std::string blocks = std::string(kBlocksWidth, ' ');
  char active = kActiveFlag;
  std::int16_t conference = 0;      // two bytes, low byte first
  std::uint16_t logicalNumber = 0;  // two bytes, low byte first (the reply counter)
  char networkTag = ' ';

  // The numeric value of the message number text (0 ends the message file).
  long long numberValue() const;
  // The numeric value of the block count text; below 1 the header is malformed.
  long long blockCountValue() const;

  bool operator==(const Header&) const = default;
};

// A poll or a vote on one, as some boards send them: a lone header block with the
// status "V". It is no message to read.
bool isVoteRecord(const Header& header);

// The fields a walk over the file steps by, read where the block lies: a walk that looks
// at few messages whole decodes only those. The values are as Header's give them.
struct HeaderSteps {
  char status = ' ';
  long long number = 0;
  long long blockCount = 0;
  std::int16_t conference = 0;

  bool voteRecord() const { return status == 'V' && blockCount == 1; }
};
// `block` is 128 bytes.
HeaderSteps headerStepsOf(std::string_view block);

// Decodes a block; a shorter block is taken as padded with zero bytes.
Header decodeHeader(std::string_view block);
// The same into `header`, whose strings keep their room.
void decodeHeaderInto(Header& header, std::string_view block);
// The 128 bytes of a header: text fields padded with blanks or cut to their width.
std::string encodeHeader(const Header& header);

// A text padded with blanks or cut on the right to `width`.
std::string fitField(std::string_view text, std::size_t width);

// The reference number as shown: "NONE" for a field that reads "0" once blanks are
// removed, otherwise the field as it stands.
std::string shownReference(std::string_view referenceField);

}  // namespace qwk
