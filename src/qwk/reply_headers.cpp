#include "qwk/reply_headers.h"

#include <cstdint>

#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "qwk/message_file.h"

namespace qwk {

namespace {

HeaderFields blockFields(const Header& header);

}  // namespace

// FNV-1a over the header block.
std::uint64_t replyRecordKey(std::string_view headerBlock) {
  std::string block = fitField(headerBlock, kBlockSize);
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : block) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

namespace {

HeaderFields blockFields(const Header& header) {
  HeaderFields fields;
  fields.to = pc::trimBlanks(header.to);
  fields.subject = pc::trimBlanks(header.subject);
  return fields;
}

std::uint64_t offsetOf(long long headerBlock) {
  return static_cast<std::uint64_t>(headerBlock - 1) * kBlockSize;
}

}  // namespace

std::string replyHeadersName(std::string_view replyFileName) {
  std::string_view base = replyFileName.substr(0, replyFileName.rfind('.'));
  return std::string(base) + ".hdr";
}

bool ReplyHeaders::exists() const {
  return pc::files::exists(path_);
}

void ReplyHeaders::create() const {
  if (!exists()) pc::files::writeAll(path_, {});
}

void ReplyHeaders::add(std::string_view headerBlock, const HeaderFields& fields) const {
  pc::files::append(path_, headersSection(replyRecordKey(headerBlock), fields));
}

HeadersDat ReplyHeaders::records() const {
  return HeadersDat::parse(exists() ? pc::files::readAll(pc::files::resolve(path_)) : "");
}

std::optional<HeaderFields> ReplyHeaders::find(std::string_view headerBlock) const {
  HeadersDat all = records();
  const HeaderFields* record = all.find(replyRecordKey(headerBlock));
  if (!record) return std::nullopt;
  return *record;
}

std::string ReplyHeaders::headersDat(const ReplyFile& replies) const {
  HeadersDat records = this->records();
  std::string out;
  if (!replies.exists()) return out;
  MessageFile file(pc::files::resolve(replies.path()));
  for (const StoredReply& reply : replies.replies()) {
    if (isVoteRecord(reply.header)) continue;  // a vote has its record in VOTING.DAT
    const HeaderFields* record = records.find(replyRecordKey(file.block(reply.headerBlock)));
    out +=
        headersSection(offsetOf(reply.headerBlock), record ? *record : blockFields(reply.header));
  }
  return out;
}

void ReplyHeaders::takeFrom(const ReplyFile& replies, std::string_view headersDat) const {
  HeadersDat sections = HeadersDat::parse(headersDat);
  if (!replies.exists()) return;
  MessageFile file(pc::files::resolve(replies.path()));
  for (const StoredReply& reply : replies.replies())
    if (const HeaderFields* fields = sections.find(offsetOf(reply.headerBlock)))
      add(file.block(reply.headerBlock), *fields);
}

}  // namespace qwk
