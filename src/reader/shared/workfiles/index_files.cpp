/*
 * Converts between the reader's index records and the fixed-width bytes or text lines that hold
 * them. Builders fit header values to the column widths, and encoders fit each column again, so a
 * record filled in by hand still keeps its length. Decoders cut the columns back out by offset and
 * keep their padding. Nothing here touches a file: callers pass and receive strings.
 */
#include "reader/shared/workfiles/index_files.h"

#include "pc/text/numbers.h"
#include "reader/shared/workfiles/full_header.h"

namespace reader {

namespace {

std::string field(std::string_view bytes, std::size_t offset, std::size_t width) {
  // A column missing or cut short comes back blank-padded to its width, so a short record still
  // decodes. The check comes first because substr throws when the offset lies beyond the end.
  if (offset >= bytes.size()) return std::string(width, ' ');
  return qwk::fitField(bytes.substr(offset, width), width);
}

}  // namespace

HeadRecord headRecordFor(long long headerBlock, const qwk::Header& header) {
  HeadRecord r;
  // Block 5 becomes " 5" and five more blanks, filling the 7 bytes.
  r.block = qwk::fitField(pc::fieldNumber(headerBlock), head::kBlockWidth);
  r.conference = qwk::fitField(pc::fieldNumber(header.conference), head::kConferenceWidth);
  r.number = qwk::fitField(header.number, head::kNumberWidth);
  r.to = qwk::fitField(header.to, head::kToWidth);
  r.from = qwk::fitField(header.from, head::kFromWidth);
  r.subject = qwk::fitField(header.subject, head::kSubjectWidth);
  return r;
}

HeadRecord headRecordFor(long long headerBlock, const qwk::Header& header,
                         const qwk::HeaderFields* fields) {
  HeadRecord r = headRecordFor(headerBlock, header);
  if (!fields || !fields->utf8) return r;
  // An empty value leaves the field set from the block in place; a name the section lacks is
  // decoded from the block's own bytes.
  FullHeader full = fullHeaderOf(header, fields);
  if (!full.to.empty()) r.to = qwk::fitField(full.to, head::kToWidth);
  if (!full.from.empty()) r.from = qwk::fitField(full.from, head::kFromWidth);
  if (!full.subject.empty()) r.subject = qwk::fitField(full.subject, head::kSubjectWidth);
  return r;
}

std::string encodeHeadRecord(const HeadRecord& r) {
  std::string out;
  out.reserve(head::kRecordLength);
  // The mark and the columns add up to the record length: 1 + 7 + 6 + 7 + 25 + 25 + 37 = 108.
  out += r.readMark;
  out += qwk::fitField(r.block, head::kBlockWidth);
  out += qwk::fitField(r.conference, head::kConferenceWidth);
  out += qwk::fitField(r.number, head::kNumberWidth);
  out += qwk::fitField(r.to, head::kToWidth);
  out += qwk::fitField(r.from, head::kFromWidth);
  out += qwk::fitField(r.subject, head::kSubjectWidth);
  return out;
}

HeadRecord decodeHeadRecord(std::string_view bytes) {
  HeadRecord r;
  r.readMark = bytes.empty() ? head::kUnread : bytes[head::kReadMark];
  r.block = field(bytes, head::kBlock, head::kBlockWidth);
  r.conference = field(bytes, head::kConference, head::kConferenceWidth);
  r.number = field(bytes, head::kNumber, head::kNumberWidth);
  r.to = field(bytes, head::kTo, head::kToWidth);
  r.from = field(bytes, head::kFrom, head::kFromWidth);
  r.subject = field(bytes, head::kSubject, head::kSubjectWidth);
  return r;
}

std::string conferenceStartLines(long long conference, long long headerBlock) {
  return pc::numberText(conference) + "\r\n" + pc::numberText(headerBlock) + "\r\n";
}

CountRecord countRecordFor(std::string_view conferenceField, std::string_view name,
                           long long count) {
  // A count of 99999 with its leading blank just fills the 6 bytes.
  return {qwk::fitField(conferenceField, count::kConferenceWidth),
          qwk::fitField(name, count::kNameWidth),
          qwk::fitField(pc::fieldNumber(count), count::kCountWidth)};
}

std::string encodeCountRecord(const CountRecord& r) {
  return qwk::fitField(r.conference, count::kConferenceWidth) +
         qwk::fitField(r.name, count::kNameWidth) + qwk::fitField(r.count, count::kCountWidth);
}

CountRecord decodeCountRecord(std::string_view bytes) {
  return {field(bytes, count::kConference, count::kConferenceWidth),
          field(bytes, count::kName, count::kNameWidth),
          field(bytes, count::kCount, count::kCountWidth)};
}

}  // namespace reader
