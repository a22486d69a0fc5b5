#include "reader/zoravel/run/reply_links.h"

#include <functional>

#include "reader/replymod/message_editor.h"
#include "reader/replymod/work_file.h"
#include "reader/rindex/reply_index.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/state/speech_program.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {

void withoutSpeechEngine(Reader& reader, const std::function<void()>& screen) {
  speechProgramOff(reader);
  screen();
  speechProgramOn(reader);
  reader.state.repliesWritten = true;
}

void openEditor(Reader& reader, EditorMode mode) {
  withoutSpeechEngine(reader, [&] {
    createWorkFileIfMissing(workPath(kReplyWorkFile));
    messageEditor(reader, mode);
  });
}

}  // namespace

void connectReplies(ScreenLinks& links) {
  links.newMessage = [](Reader& r) { openEditor(r, EditorMode::kNewMessage); };
  links.replyToMessage = [](Reader& r) { openEditor(r, EditorMode::kReply); };
  links.replyIndex = [](Reader& r) { withoutSpeechEngine(r, [&] { replyIndex(r); }); };
}

}  // namespace reader
