#include "reader/rindex/reply_index.h"

#include <algorithm>
#include <vector>

#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "pc/terminal/keys.h"
#include "pc/terminal/text_rows.h"
#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"
#include "qwk/message_file.h"
#include "qwk/reply_block.h"
#include "qwk/reply_file.h"
#include "qwk/reply_headers.h"
#include "qwk/text.h"
#include "reader/replymod/face.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/widgets/screen_text.h"
#include "reader/shared/workfiles/full_header.h"
#include "reader/shared/workfiles/reply_list.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {

constexpr int kHeadingRow = 12;
constexpr int kFirstRow = 13, kLastRow = 22;
constexpr int kPerPage = kLastRow - kFirstRow + 1;
constexpr int kKeyRow = 23, kKeyCol = 8;
constexpr int kLine = 8, kLineBackground = 7;
constexpr int kHighlight = 0, kHighlightBackground = 11;
constexpr int kKeyName = 4;
constexpr double kNothingSeconds = 2;
constexpr double kDeletingSeconds = 1;
constexpr const char* kHeading =
    "NUM      TO                        FROM                      SUBJECT";

// The lines of a stored message's text without the program tag line it was stored with,
// nor the blank padding after it.
std::vector<std::string> linesWithoutTagLine(const std::string& text, bool utf8) {
  std::vector<std::string> lines = pc::files::splitLines(text);
  while (!lines.empty() && pc::isBlank(lines.back())) lines.pop_back();
  std::size_t n = lines.size();
  std::string name = utf8 ? qwk::asUtf8Lines(qwk::programName()) : qwk::programName();
  if (n >= 2 && lines[n - 2] == qwk::kTearLine && lines[n - 1].starts_with(name))
    lines.resize(n - 2);
  return lines;
}

// A UTF-8 reply's text blocks as lines ended CR LF, still UTF-8.
std::string utf8ReplyText(qwk::MessageFile& file, const qwk::StoredReply& reply) {
  std::string raw;
  file.forEachTextBlock(reply.headerBlock, reply.blocks,
                        [&](std::string_view block) { raw.append(block); });
  std::string out;
  for (char c : raw) {
    if (c == '\n')
      out += "\r\n";
    else if (c != '\r')
      out += c == '\0' ? ' ' : c;
  }
  return out;
}

class ReplyIndex {
 public:
  // It changes only the packet's reply file (its next block) and what the replies came to.
  ReplyIndex(const Reader& reader, Packet& packet, ReplyOutcome& outcome)
      : reader_(reader),
        packet_(packet),
        outcome_(outcome),
        machine_(reader.machine),
        screen_(reader.machine.screen()),
        replyFile_(reader.packet.replyFile),
        indexFile_(workPath(kReplyIndexFile)) {}

  void run() {
    tagline_ = pickTagline(machine_.clock());
    drawTitleBanner(machine_);
    putText(screen_, 11, 2, "REPLIES", 15, 1);
    replies_ = qwk::ReplyFile(replyFile_).replies();
    writeReplyIndex(indexFile_, replies_);
    bool small =
        !pc::files::exists(replyFile_) || pc::files::size(replyFile_) <= kSmallestReplyFile;
    if (small || replies_.empty())
      nothingToList();
    else
      browse();
    close();
  }

 private:
  void nothingToList() {
    screen_.setColor(0, 7);
    screen_.clear();
    screen_.setForeground(4);
    printCentred(screen_, 17, "No REPLIES Found");
    machine_.say("No replies found");
    machine_.pause(kNothingSeconds);
  }

  void close() {
    pc::files::removeFile(indexFile_);
    std::string work = workPath(kReplyWorkFile);
    if (pc::files::exists(work) && pc::files::size(work) > 0) pc::files::removeFile(work);
    packet_.nextReplyBlock = qwk::ReplyFile(replyFile_).nextBlock();
  }

  bool moreFollow() const { return first_ + kPerPage < static_cast<int>(replies_.size()); }

  void listPage(int first) {
    first_ = first;
    putText(screen_, kHeadingRow, 1, qwk::fitField(kHeading, pc::Screen::kCols), 14, 4);
    screen_.setWindow(kFirstRow, kWorkAreaBottom);
    screen_.setColor(kLine, kLineBackground);
    screen_.clear();
    int last = std::min<int>(first + kPerPage, static_cast<int>(replies_.size()));
    for (int i = first; i < last; ++i) {
      putText(screen_, kFirstRow + i - first, 1, listLine(i), kLine, kLineBackground);
      showUtf8Fields(kFirstRow + i - first, replies_[static_cast<std::size_t>(i)]);
    }
    drawKeyLine();
    row_ = 0;
    highlight(kFirstRow);
  }

  // A UTF-8 reply shows its whole TO and SUBJECT as written, not the header block's
  // look-alikes.
  void showUtf8Fields(int row, const qwk::StoredReply& reply) {
    std::string headerBlock;
    {
      qwk::MessageFile file(pc::files::resolve(replyFile_));
      headerBlock = file.block(reply.headerBlock);
    }
    std::optional<qwk::HeaderFields> record =
        qwk::ReplyHeaders(qwk::replyHeadersName(replyFile_)).find(headerBlock);
    if (!record || !record->utf8) return;
    constexpr int kToColumn = static_cast<int>(reply::kSequenceWidth) + 3;
    constexpr int kSubjectColumn = kToColumn + static_cast<int>(qwk::kNameWidth) * 2 + 2;
    if (record->to) printUtf8(row, kToColumn, static_cast<int>(qwk::kNameWidth), *record->to);
    if (record->subject) printUtf8(row, kSubjectColumn, 19, *record->subject);
  }

  void printUtf8(int row, int col, int width, const std::string& text) {
    screen_.setColor(kLine, kLineBackground);
    screen_.locate(row, col);
    screen_.print(std::string(static_cast<std::size_t>(width), ' '));
    screen_.locate(row, col);
    std::vector<std::vector<pc::ScreenCharacter>> rows =
        pc::utf8ScreenRows(text, static_cast<std::size_t>(width));
    if (rows.empty()) return;
    for (const pc::ScreenCharacter& c : rows.front()) {
      if (c.unicode == pc::kWideRest) continue;
      if (c.unicode != 0)
        screen_.printUnicode(c.unicode, c.byte, c.wide);
      else
        screen_.print(std::string_view(reinterpret_cast<const char*>(&c.byte), 1));
    }
  }

  std::string listLine(int i) const {
    std::string record = replyIndexRecord(replies_[static_cast<std::size_t>(i)], i + 1);
    std::string line = record.substr(reply::kSequence, reply::kSequenceWidth) + " ";
    line += record.substr(0, 1);
    line += record.substr(reply::kTo, qwk::kNameWidth) + " ";
    line += record.substr(reply::kFrom, qwk::kNameWidth) + " ";
    line += record.substr(reply::kSubject, 19);
    return line;
  }

  void drawKeyLine() {
    screen_.locate(kKeyRow, kKeyCol);
    std::vector<Piece> pieces;
    if (moreFollow())
      pieces = {{"<", 0}, {"Dn Arrow", kKeyName}, {"> Next Msg \xFE <", 0}};
    else
      pieces = {{"<", 0}, {"Space Bar", kKeyName}, {"> Relist \xFE <", 0}};
    pieces.insert(pieces.end(), {{"ENTER", kKeyName},
                                 {"> Edit \xFE <", 0},
                                 {"F9", kKeyName},
                                 {"> Delete \xFE <", 0},
                                 {"Q", kKeyName},
                                 {">uit Index", 0}});
    printPieces(screen_, pieces);
  }

  void highlight(int row) {
    if (row_ != 0) recolour(screen_, row_, 1, pc::Screen::kCols, kLine, kLineBackground);
    row_ = row;
    recolour(screen_, row_, 1, pc::Screen::kCols, kHighlight, kHighlightBackground);
    screen_.locate(row_, 1);
    machine_.say(spokenEntry(row_));
  }

  // The row as a listener takes it: its number, then who it goes to and what about.
  std::string spokenEntry(int row) const {
    std::string line = screen_.rowText(row);
    auto part = [&](std::size_t at, std::size_t width) {
      return at < line.size() ? pc::trimBlanks(line.substr(at, width)) : std::string();
    };
    std::string spoken = "reply " + part(0, reply::kSequenceWidth) + ", to " +
                         part(reply::kSequenceWidth + 2, qwk::kNameWidth) + ", " +
                         part(reply::kSequenceWidth + 4 + qwk::kNameWidth * 2, 19);
    if (first_ == 0 && row == kFirstRow) spoken = countText() + ". " + spoken;
    return spoken;
  }

  std::string countText() const {
    std::size_t n = replies_.size();
    return std::to_string(n) + (n == 1 ? " reply" : " replies");
  }

  void moveTo(int row) {
    if (pc::isBlank(screen_.rowText(row))) return machine_.refusalBeep();
    highlight(row);
  }

  void browse() {
    listPage(0);
    for (;;) {
      std::string key = machine_.waitKey();
      char c = pc::upperKey(key);
      if (pc::leaves(c, 'Q')) return;
      if (c == ' ') {
        listPage(moreFollow() ? first_ + kPerPage : 0);
      } else if (pc::isSpecial(key, pc::scan::kF9)) {
        if (const qwk::StoredReply* reply = highlighted()) return remove(*reply);
      } else if (c == pc::kEnter) {
        const qwk::StoredReply* reply = highlighted();
        // A vote has no text: it is cast again at the message, or taken back here.
        if (reply && qwk::isVoteRecord(reply->header)) {
          machine_.refusalBeep();
          machine_.say("A vote is not edited. F9 takes it back; W at the message casts it again.");
          continue;
        }
        if (reply) return edit(*reply);
      } else if (pc::isSpecial(key, pc::scan::kUp)) {
        if (row_ == kFirstRow)
          machine_.refusalBeep();
        else
          moveTo(row_ - 1);
      } else if (pc::isSpecial(key, pc::scan::kDown)) {
        if (row_ < kLastRow)
          moveTo(row_ + 1);
        else if (moreFollow())
          listPage(first_ + kPerPage);
        else
          machine_.refusalBeep();
      }
    }
  }

  // The message whose number the highlighted row shows, looked up in the index file.
  const qwk::StoredReply* highlighted() const {
    long long sequence = pc::numericValue(screen_.text(row_, 1, reply::kSequenceWidth));
    pc::files::RecordFile index(indexFile_, kReplyIndexRecordLength);
    for (std::int64_t n = 1; n <= index.count(); ++n) {
      std::string record = index.get(n);
      if (pc::numericValue(record.substr(reply::kSequence, reply::kSequenceWidth)) != sequence)
        continue;
      long long block = pc::numericValue(record.substr(reply::kBlock, reply::kBlockWidth));
      for (const qwk::StoredReply& r : replies_)
        if (r.headerBlock == block) return &r;
    }
    return nullptr;
  }

  void remove(const qwk::StoredReply& reply) {
    putText(screen_, row_, 1, screen_.text(row_, 1, 61), 4, 0);
    putText(screen_, row_, 62, "**** DELETING **** ", 12, 0);
    machine_.say(qwk::isVoteRecord(reply.header) ? "Vote taken back" : "Reply deleted");
    machine_.pause(kDeletingSeconds);
    qwk::ReplyFile(replyFile_).remove(reply, reader_.packet.boardId);
    outcome_.replyDeleted = true;
  }

  void edit(const qwk::StoredReply& reply) {
    EditorSession session(reader_, packet_);
    std::string textFile = workPath(kReplyTextFile);
    std::string headerBlock;
    bool utf8 = false;
    {
      qwk::MessageFile file(pc::files::resolve(replyFile_));
      headerBlock = file.block(reply.headerBlock);
      std::optional<qwk::HeaderFields> record =
          qwk::ReplyHeaders(qwk::replyHeadersName(replyFile_)).find(headerBlock);
      utf8 = record && record->utf8;
      if (utf8)
        pc::files::writeAll(textFile, utf8ReplyText(file, reply));
      else
        extractPlain(file, reply.headerBlock, reply.blocks, textFile);
    }
    std::string work;
    for (const std::string& line : linesWithoutTagLine(pc::files::readAll(textFile), utf8))
      work += line + "\r\n";
    // Long-header lines the writer put first are the header's, not the user's text.
    FullHeader full;
    takeLongHeaderLines(work, reply.header, full);
    pc::files::writeAll(session.workFile, work);
    MessageDraft draft = draftOf(reply.header);
    draft.utf8 = utf8;
    keepWholeFields(draft, headerBlock, full);
    EditorEnd end = editAndStore(session, draft);
    pc::files::removeFile(session.workFile);
    pc::files::removeFile(textFile);
    if (end == EditorEnd::kStored) qwk::ReplyFile(replyFile_).remove(reply, reader_.packet.boardId);
  }

  // What the reply's record (or its long-header lines) held beyond its fields stays with it.
  void keepWholeFields(MessageDraft& draft, const std::string& headerBlock,
                       const FullHeader& full) const {
    draft.wholeTo = full.to;
    draft.wholeSubject = full.subject;
    std::optional<qwk::HeaderFields> record =
        qwk::ReplyHeaders(qwk::replyHeadersName(replyFile_)).find(headerBlock);
    if (!record) return;
    if (record->to) draft.wholeTo = *record->to;
    if (record->subject) draft.wholeSubject = *record->subject;
    if (record->inReplyTo) draft.inReplyTo = *record->inReplyTo;
  }

  MessageDraft draftOf(const qwk::Header& header) const {
    MessageDraft draft;
    draft.to = header.to;
    draft.from = header.from;
    draft.subject = header.subject;
    draft.conference = std::to_string(static_cast<std::uint16_t>(header.conference));
    draft.isPrivate = header.status != qwk::kPublicStatus;
    draft.tagline = tagline_;
    draft.reference = header.reference;
    return draft;
  }

  const Reader& reader_;
  Packet& packet_;
  ReplyOutcome& outcome_;
  pc::Machine& machine_;
  pc::Screen& screen_;
  std::string replyFile_;
  std::string indexFile_;
  std::string tagline_;
  std::vector<qwk::StoredReply> replies_;
  int first_ = 0;
  int row_ = 0;
};

}  // namespace

void replyIndex(Reader& reader) {
  ReplyIndex(reader, reader.packet, reader.state.replies).run();
}

}  // namespace reader
