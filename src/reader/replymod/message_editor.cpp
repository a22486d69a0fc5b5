#include "reader/replymod/message_editor.h"

#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "pc/files/user_folders.h"
#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"
#include "qwk/message_file.h"
#include "qwk/reply_headers.h"
#include "qwk/text.h"
#include "reader/mainmenu/face.h"
#include "reader/replymod/extract_text.h"
#include "reader/replymod/taglines.h"
#include "reader/replymod/work_file.h"
#include "reader/shared/state/current_message.h"
#include "reader/shared/state/speech_program.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/conference_chooser.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/widgets/settings_notice.h"
#include "reader/shared/workfiles/conference_list.h"
#include "reader/shared/workfiles/full_header.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/message_work_file.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {

constexpr int kSavingRow = 16;

// The editor has the terminal and may speak through the user's own screen reader: the
// engine is out while it runs, back for the field screen that follows.
void runOutsideEditor(EditorSession& s, const MessageDraft& draft) {
  speechProgramOff(s.reader);
  if (draft.utf8)
    s.machine.runEditorOnUtf8(s.config.editorCommand, s.workFile);
  else
    s.machine.runEditor(s.config.editorCommand, s.workFile);
  speechProgramOn(s.reader);
}

// The passes of the field screen with the outside editor between them; false when the
// user abandoned the message.
bool fillInFields(EditorSession& s, MessageDraft& draft, FieldScreenState& fields) {
  if (fieldScreenPass(s.machine, draft, fields, s.conferenceList) == PassEnd::kAbandoned)
    return false;
  for (;;) {
    runOutsideEditor(s, draft);
    fields.textEdited = true;
    PassEnd end = fieldScreenPass(s.machine, draft, fields, s.conferenceList);
    if (end == PassEnd::kAbandoned) return false;
    if (end == PassEnd::kAccepted) return true;
  }
}

// A whole value while the field still holds its first characters: one typed over is the
// user's own. A UTF-8 whole value is compared by the look-alikes the field shows of it.
std::string wholeWhileKept(const std::string& whole, const std::string& field, std::size_t width,
                           bool utf8) {
  if (whole.empty()) return {};
  std::string shown = utf8 ? pc::userToCp437(whole, pc::Charset::kUtf8) : whole;
  // TO is upper-cased in the header: a field read back from it differs only in case.
  return pc::equalsIgnoringCase(pc::trimBlanks(qwk::fitField(shown, width)), pc::trimBlanks(field))
             ? whole
             : "";
}

WholeFields wholeFieldsOf(const MessageDraft& draft, const std::string& to) {
  WholeFields whole;
  if (to == draft.to) whole.to = wholeWhileKept(draft.wholeTo, to, qwk::kNameWidth, draft.utf8);
  whole.subject = wholeWhileKept(draft.wholeSubject, draft.subject, qwk::kSubjectWidth, draft.utf8);
  whole.inReplyTo = draft.inReplyTo;
  return whole;
}

void store(EditorSession& s, const MessageDraft& draft, const std::string& to,
           const std::string& conference) {
  ReplyMessage message;
  message.whole = wholeFieldsOf(draft, to);
  std::string headersFile = qwk::replyHeadersName(s.packet.replyFile);
  // A UTF-8 message says so in HEADERS.DAT, which the board reads in any reply packet.
  if (draft.utf8) qwk::ReplyHeaders(headersFile).create();
  if (qwk::ReplyHeaders(headersFile).exists()) message.headersFile = headersFile;
  message.utf8 = draft.utf8;
  message.longHeaderLines = s.packet.available.longHeaderLines;
  message.fields = {draft.isPrivate ? qwk::kPrivateStatus : qwk::kPublicStatus,
                    conference,
                    to,
                    draft.from,
                    draft.subject,
                    draft.reference};
  message.tagline = draft.tagline;
  s.packet.nextReplyBlock =
      writeReply(s.packet.replyFile, s.workFile, message, s.counter, s.machine.clock());
}

void showSaving(pc::Machine& machine) {
  drawTitleBanner(machine);
  machine.screen().setForeground(1);
  printCentred(machine.screen(), kSavingRow, "Saving Reply...");
  machine.say("Saving reply.");
  machine.present();
}

// An answer that stays UTF-8: its quote and whole fields as the board wrote them (a
// CP437 message's turned into UTF-8), not the CP437 look-alikes shown.
void keepAnswerInUtf8(qwk::MessageFile& messages, const qwk::Message& answered,
                      const qwk::HeaderFields* fields, const FullHeader& full, EditorSession& s,
                      MessageDraft& draft) {
  auto inUtf8 = [](const std::string& cp437) {
    return cp437.empty() ? std::string() : pc::cp437ToUser(cp437, pc::Charset::kUtf8);
  };
  if (!full.utf8) {
    pc::files::writeAll(s.workFile, inUtf8(pc::files::readAll(s.workFile)));
    draft.wholeTo = inUtf8(draft.wholeTo);
    draft.wholeSubject = inUtf8(draft.wholeSubject);
    return;
  }
  std::string text = utf8MessageLines(messages, answered);
  // Long-header lines at its start belong to the header, not the quote.
  FullHeader ignored = full;
  takeLongHeaderLines(text, answered.header, ignored);
  extractQuotedText(text, inUtf8(quotePrefix(draft.to)), s.workFile);
  // What the section leaves out, the header block holds, in UTF-8 too.
  draft.wholeTo = pc::trimBlanks(fields->from ? *fields->from : answered.header.from);
  draft.wholeSubject = pc::trimBlanks(fields->subject ? *fields->subject : answered.header.subject);
}

// The answered message's header gives the defaults and its text the quote. A UTF-8
// message gives them decoded, so one reply is all in CP437.
void prepareAnswer(const Reader& reader, EditorSession& s, MessageDraft& draft) {
  // Kept mail of this board is answered from the kept messages' file.
  qwk::MessageFile messages(pc::files::resolve(workPath(currentMessageFile(reader.state))));
  long long block = reader.state.message.currentHeaderBlock;
  qwk::Header header = messages.header(block);
  long long blocks = header.blockCountValue();
  const qwk::HeaderFields* fields =
      reader.state.message.currentKept != 0
          ? (reader.state.message.currentKeptFields ? &*reader.state.message.currentKeptFields
                                                    : nullptr)
          : reader.packet.fieldsOf(block);
  reader::FullHeader full = fullHeaderOf(header, fields);
  std::vector<std::string> lines =
      full.utf8 ? pc::files::splitLines(utf8MessageText(messages, qwk::Message{block, header}))
                : qwk::messageLines(messages.textBlocks(block, blocks));
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // The whole subject where the packet gives one, so the answer's is not the cut one.
  std::size_t whole = text.size();
  takeLongHeaderLines(text, header, full);
  // The quote leaves out what the message screen does not show as text: the long header
  // lines, and the network's control lines.
  bool left = text.size() != whole;
  std::string shown;
  for (const std::string& line : pc::files::splitLines(text))
    if (qwk::isKludgeLine(line))
      left = true;
    else
      shown += line + "\r\n";
  draft.to = full.from.empty() ? header.from : qwk::fitField(full.from, qwk::kNameWidth);
  draft.subject = answerSubject(header, full);
  draft.wholeTo = full.from;
  draft.wholeSubject = full.subject;
  if (fields && fields->messageId) draft.inReplyTo = pc::trimBlanks(*fields->messageId);
  draft.conference = std::to_string(static_cast<std::uint16_t>(header.conference));
  draft.reference = header.number;
  if (full.utf8)
    extractQuotedText(shown, quotePrefix(draft.to), s.workFile);
  else if (left)
    extractQuotedText(shown, quotePrefix(header.from), s.workFile);
  else
    extractQuoted(messages, block, blocks, quotePrefix(header.from), s.workFile);
  draft.answeredTagline = taglineOfMessage(lines);
  draft.utf8 = full.utf8 || s.config.takesUtf8(reader.packet.boardId);
  if (draft.utf8) keepAnswerInUtf8(messages, qwk::Message{block, header}, fields, full, s, draft);
}

}  // namespace

EditorSession::EditorSession(const Reader& r, Packet& p)
    : machine(r.machine),
      config(r.config),
      packet(p),
      workFile(workPath(kReplyWorkFile)),
      conferenceList(workPath(kConferenceList)),
      carbonCopyFile(pc::user_folders::settingsPath(kCarbonCopyFile)),
      reader(r) {}

EditorEnd editAndStore(EditorSession& s, MessageDraft& draft) {
  FieldScreenState fields;
  if (!fillInFields(s, draft, fields)) {
    pc::files::removeFile(s.workFile);
    return EditorEnd::kAbandoned;
  }
  if (fields.carbonCopy)
    fields.carbonCopy = carbonCopyList(s.machine, s.conferenceList, s.carbonCopyFile);
  drawTitleBanner(s.machine);
  if (!s.config.noAppendFile) {
    std::string appended = withSlashes(s.config.replyAppendFile);
    if (std::optional<std::string> refusal =
            appendFileTo(s.workFile, appended, s.machine.userCharset(), draft.utf8))
      showSettingsNotUsed(s.machine, kSavingRow, appended, *refusal);
  }
  showSaving(s.machine);
  store(s, draft, draft.to, draft.conference);
  if (fields.carbonCopy)
    for (const CarbonCopy& copy : selectedCarbonCopies(s.carbonCopyFile))
      store(s, draft, copy.name, copy.conference);
  pc::files::removeFile(s.workFile);
  return EditorEnd::kStored;
}

EditorEnd messageEditor(Reader& reader, EditorMode mode) {
  EditorSession session(reader, reader.packet);
  MessageDraft draft;
  draft.tagline = pickTagline(reader.machine.clock());
  // An answer starts as private as the message it answers; a new message, to ALL as
  // often as not, starts public (a board refuses a private message to ALL).
  draft.isPrivate = mode == EditorMode::kReply && reader.state.message.currentPrivate;
  draft.from = reader.packet.userName;
  draft.utf8 = reader.config.takesUtf8(reader.packet.boardId);
  reader.machine.screen().setColor(0, 7);
  if (mode == EditorMode::kReply)
    prepareAnswer(reader, session, draft);
  else
    draft.conference =
        chooseConference(reader.machine, session.conferenceList, ChooserBanner::kDrawn);
  EditorEnd end = editAndStore(session, draft);
  reader.state.message.currentPrivate = draft.isPrivate;
  return end;
}

}  // namespace reader
