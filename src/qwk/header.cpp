#include "qwk/header.h"

#include <cstring>

#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"

namespace qwk {

namespace {

struct Layout {
  std::size_t offset;
  std::size_t width;
};

constexpr Layout kNumber{1, kNumberWidth};
constexpr Layout kDate{8, kDateWidth};
constexpr Layout kTime{16, kTimeWidth};
constexpr Layout kTo{21, kNameWidth};
constexpr Layout kFrom{46, kNameWidth};
constexpr Layout kSubject{kSubjectOffset, kSubjectWidth};
constexpr Layout kReference{108, kReferenceWidth};
constexpr Layout kBlocks{116, kBlocksWidth};
constexpr std::size_t kActiveOffset = 122;
constexpr std::size_t kConferenceOffset = 123;
constexpr std::size_t kLogicalOffset = 125;
constexpr std::size_t kTagOffset = 127;

// A field of the width it had copied in place: a walk decodes every header of a packet.
void takeField(std::string& into, std::string_view block, Layout layout) {
  std::string_view field = block.substr(layout.offset, layout.width);
  if (into.size() == field.size())
    std::memcpy(into.data(), field.data(), field.size());
  else
    into.assign(field);
}

void put(std::string& block, Layout layout, std::string_view text) {
  block.replace(layout.offset, layout.width, fitField(text, layout.width));
}

std::uint16_t littleEndian(std::string_view block, std::size_t offset) {
  auto low = static_cast<unsigned char>(block[offset]);
  auto high = static_cast<unsigned char>(block[offset + 1]);
  return static_cast<std::uint16_t>(low | (high << 8));
}

void putLittleEndian(std::string& block, std::size_t offset, std::uint16_t value) {
  block[offset] = static_cast<char>(value & 0xFF);
  block[offset + 1] = static_cast<char>(value >> 8);
}

}  // namespace

long long Header::numberValue() const {
  return pc::numericValue(number);
}

long long Header::blockCountValue() const {
  return pc::numericValue(blocks);
}

Header decodeHeader(std::string_view bytes) {
  Header header;
  decodeHeaderInto(header, bytes);
  return header;
}

// Each field is assigned where the last header's was: a walk over many messages decodes
// them all into one header without allocating.
void decodeHeaderInto(Header& header, std::string_view bytes) {
  std::string padded;
  std::string_view block = bytes.substr(0, kBlockSize);
  if (block.size() < kBlockSize) {
    padded.assign(block);
    padded.resize(kBlockSize, '\0');
    block = padded;
  }
  header.status = block[0];
  takeField(header.number, block, kNumber);
  takeField(header.date, block, kDate);
  takeField(header.time, block, kTime);
  takeField(header.to, block, kTo);
  takeField(header.from, block, kFrom);
  takeField(header.subject, block, kSubject);
  takeField(header.reference, block, kReference);
  takeField(header.blocks, block, kBlocks);
  header.active = block[kActiveOffset];
  header.conference = static_cast<std::int16_t>(littleEndian(block, kConferenceOffset));
  header.logicalNumber = littleEndian(block, kLogicalOffset);
  header.networkTag = block[kTagOffset];
}

std::string encodeHeader(const Header& header) {
  std::string block(kBlockSize, ' ');
  block[0] = header.status;
  put(block, kNumber, header.number);
  put(block, kDate, header.date);
  put(block, kTime, header.time);
  put(block, kTo, header.to);
  put(block, kFrom, header.from);
  put(block, kSubject, header.subject);
  put(block, kReference, header.reference);
  put(block, kBlocks, header.blocks);
  block[kActiveOffset] = header.active;
  putLittleEndian(block, kConferenceOffset, static_cast<std::uint16_t>(header.conference));
  putLittleEndian(block, kLogicalOffset, header.logicalNumber);
  block[kTagOffset] = header.networkTag;
  return block;
}

std::string fitField(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string shownReference(std::string_view referenceField) {
  return pc::trimBlanks(referenceField) == "0" ? "NONE" : std::string(referenceField);
}

bool isVoteRecord(const Header& header) {
  return header.status == 'V' && header.blockCountValue() == 1;
}

HeaderSteps headerStepsOf(std::string_view block) {
  HeaderSteps steps;
  steps.status = block[0];
  steps.number = pc::numericValue(block.substr(kNumber.offset, kNumber.width));
  steps.blockCount = pc::numericValue(block.substr(kBlocks.offset, kBlocks.width));
  steps.conference = static_cast<std::int16_t>(littleEndian(block, kConferenceOffset));
  return steps;
}

}  // namespace qwk
