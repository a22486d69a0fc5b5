#include "reader/zoravel/run/reply_links.h"

#include <functional>

#include "reader/mainmenu/face.h"
#include "reader/replymod/face.h"
#include "reader/rindex/face.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {

// The reply screens speak as every other screen does: the engine stays resident, and only
// the outside editor runs without it.
void replyScreen(Reader& reader, const std::function<void()>& screen) {
  screen();
  reader.state.replies.repliesWritten = true;
}

void openEditor(Reader& reader, EditorMode mode) {
  replyScreen(reader, [&] {
    createWorkFileIfMissing(workPath(kReplyWorkFile));
    messageEditor(reader, mode);
  });
}

}  // namespace

void connectReplies(ScreenLinks& links) {
  links.newMessage = [](Reader& r) { openEditor(r, EditorMode::kNewMessage); };
  links.replyToMessage = [](Reader& r) { openEditor(r, EditorMode::kReply); };
  links.replyIndex = [](Reader& r) { replyScreen(r, [&] { replyIndex(r); }); };
  links.castVote = [](Reader& r) { castVote(r); };
  links.subscriptions = [](Reader& r) { subscriptionsScreen(r); };
}

}  // namespace reader
