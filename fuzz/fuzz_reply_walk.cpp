// A reply message file as the reply index finds it after a crash or a hand edit: the
// walk over its headers, the index records, REPLY.lst, and taking a message out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pc/files/file_error.h"
#include "pc/files/files.h"
#include "qwk/reply_file.h"
#include "reader/shared/workfiles/reply_list.h"
#include "scratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::writeFile("TEST.MSG", fuzz::asBytes(data, size));
  std::vector<qwk::StoredReply> replies = qwk::ReplyFile("TEST.MSG").replies();
  for (const qwk::StoredReply& reply : replies) {
    if (reply.blocks < 1) std::abort();
    if (static_cast<std::uint64_t>(reply.headerBlock + reply.blocks - 1) * 128 > size)
      std::abort();  // a listed message must lie inside the file
  }
  reader::writeReplyIndex(reader::kReplyIndexFile, replies);
  if (!replies.empty()) {
    qwk::ReplyFile("TEST.MSG").remove(replies[replies.size() / 2], "TEST");
    if (qwk::ReplyFile("TEST.MSG").replies().size() != replies.size() - 1) std::abort();
  }
  return 0;
}
