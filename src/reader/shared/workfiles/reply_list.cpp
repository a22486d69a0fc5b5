#include "reader/shared/workfiles/reply_list.h"

#include "pc/files/files.h"
#include "pc/text/numbers.h"

namespace reader {

namespace {

std::string numberField(long long n, std::size_t width) {
  return qwk::fitField(pc::fieldNumber(n), width);
}

}  // namespace

std::string replyIndexRecord(const qwk::StoredReply& reply, long long sequence) {
  std::string record = " ";
  record += numberField(reply.headerBlock, reply::kBlockWidth);
  record +=
      numberField(static_cast<std::uint16_t>(reply.header.conference), reply::kConferenceWidth);
  record += numberField(sequence, reply::kSequenceWidth);
  record += qwk::fitField(reply.header.to, qwk::kNameWidth);
  record += qwk::fitField(reply.header.from, qwk::kNameWidth);
  record += qwk::fitField(reply.header.subject, qwk::kSubjectWidth);
  return record;
}

void writeReplyIndex(const std::string& path, const std::vector<qwk::StoredReply>& replies) {
  std::string records;
  for (std::size_t i = 0; i < replies.size(); ++i)
    records += replyIndexRecord(replies[i], static_cast<long long>(i) + 1);
  pc::files::writeAll(path, records);
}

}  // namespace reader
