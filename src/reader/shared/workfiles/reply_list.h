// The reply index file REPLY.lst, which lists the messages stored in the reply message file
// (qwk/reply_file.h) for the reply index screen.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "qwk/reply_file.h"

namespace reader {

inline constexpr const char* kReplyIndexFile = "REPLY.lst";
inline constexpr std::size_t kReplyIndexRecordLength = 108;
// Block 1 and one message block: a reply message file no longer than this holds no reply.
inline constexpr std::uint64_t kSmallestReplyFile = 256;

namespace reply {
inline constexpr std::size_t kBlock = 1, kBlockWidth = 7;
inline constexpr std::size_t kConference = 8, kConferenceWidth = 6;
inline constexpr std::size_t kSequence = 14, kSequenceWidth = 7;
inline constexpr std::size_t kTo = 21, kFrom = 46, kSubject = 71;
}  // namespace reply

// The index record of the message `sequence` (from 1).
std::string replyIndexRecord(const qwk::StoredReply& reply, long long sequence);
void writeReplyIndex(const std::string& path, const std::vector<qwk::StoredReply>& replies);

}  // namespace reader
