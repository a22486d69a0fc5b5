#include "reader/replymod/reply_writer.h"

#include <optional>

#include "pc/files/files.h"
#include "pc/text/ascii_text.h"
#include "pc/text/user_text.h"
#include "qwk/reply_file.h"
#include "qwk/reply_headers.h"
#include "qwk/text.h"
#include "reader/replymod/work_file.h"

namespace reader {

namespace {

class PartWriter {
 public:
  PartWriter(qwk::ReplyAppend& out, const std::string& workFile, const ReplyMessage& message,
             ReplyCounter& counter, pc::Clock& clock)
      : out_(out),
        lines_(workFileLines(workFile)),
        message_(message),
        counter_(counter),
        clock_(clock) {
    long long count = countLines(workFile);
    parts_ = count >= qwk::kLinesPerPart ? static_cast<int>(count / qwk::kLinesPerPart) + 1 : 1;
  }

  long long writeAll() {
    bool continued = false;
    while (writePart(continued)) continued = true;
    return out_.nextBlock();
  }

 private:
  // True when the part was full and another follows.
  bool writePart(bool continued) {
    long long head = out_.append(std::string(qwk::kBlockSize, ' '));  // the header, at the end
    blocks_ = 1;
    if (message_.longHeaderLines) addLongHeaderLines();
    if (continued) text_.add(own(qwk::continuationOpener()));
    int lineCount = 0;
    while (std::optional<std::string> line = lines_.next()) {
      text_.addLine(*line, lineEnd());
      if (++lineCount == qwk::kLinesPerPart) {
        endPart(own(qwk::continuationTrailer(message_.tagline)));
        writeHeader(head, qwk::PartOf{++part_, parts_}, false);
        return true;
      }
      writeFullBlocks();
    }
    endPart(own(qwk::programTagLine(message_.tagline)));
    std::optional<qwk::PartOf> part;
    if (part_ > 0) part = qwk::PartOf{++part_, parts_};
    writeHeader(head, part, true);
    return false;
  }

  char lineEnd() const { return message_.utf8 ? '\n' : qwk::kLineSeparator; }
  // A text of the reader's own as the message carries it.
  std::string own(const std::string& cp437) const {
    return message_.utf8 ? qwk::asUtf8Lines(cp437) : cp437;
  }
  // A field's own value where no whole one is kept: in UTF-8 for a UTF-8 message.
  std::string fieldValue(const std::string& field) const {
    std::string value = pc::trimBlanks(field);
    return message_.utf8 ? pc::cp437ToUser(value, pc::Charset::kUtf8) : value;
  }

  // The whole values, read by the part's number once the last part is known: the same
  // suffix as the SUBJECT field gets.
  std::string wholeSubject(std::optional<qwk::PartOf> part) const {
    std::string subject = message_.whole.subject.empty() ? fieldValue(message_.fields.subject)
                                                         : message_.whole.subject;
    return part ? subject + qwk::partSuffix(part->part, part->parts) : subject;
  }

  std::string wholeTo(bool lastPart) const {
    std::string to = message_.whole.to.empty() ? fieldValue(message_.fields.to) : message_.whole.to;
    // As the header block: only a-z in capitals, so the board still finds its user.
    return lastPart ? pc::upperAscii(to) : to;
  }

  // Only what the board's own fields cannot hold: its readers would show the rest twice.
  void addLongHeaderLines() {
    std::optional<qwk::PartOf> part;
    if (parts_ > 1) part = qwk::PartOf{part_ + 1, parts_};
    std::string to = wholeTo(part_ + 1 == parts_);
    std::string subject = wholeSubject(part);
    if (to.size() > qwk::kNameWidth) text_.addLine("To: " + to, lineEnd());
    if (subject.size() > qwk::kNameWidth) text_.addLine("Subject: " + subject, lineEnd());
  }

  void addRecord(const std::string& header, std::optional<qwk::PartOf> part, bool lastPart) {
    if (message_.headersFile.empty()) return;
    qwk::HeaderFields fields;
    fields.to = wholeTo(lastPart);
    fields.subject = wholeSubject(part);
    if (!message_.whole.inReplyTo.empty()) fields.inReplyTo = message_.whole.inReplyTo;
    fields.utf8 = message_.utf8;
    qwk::ReplyHeaders(message_.headersFile).add(header, fields);
  }

  void writeFullBlocks() {
    while (std::optional<std::string> block = text_.fullBlock()) put(*block);
  }

  void endPart(const std::string& ending) {
    text_.add(ending);
    writeFullBlocks();
    if (std::optional<std::string> last = text_.lastBlock()) put(*last);
  }

  void put(const std::string& block) {
    out_.append(block);
    ++blocks_;
  }

  void writeHeader(long long head, std::optional<qwk::PartOf> part, bool lastPart) {
    pc::CalendarDate date = clock_.today();
    qwk::HeaderStamp stamp =
        qwk::headerStamp(date.year, date.month, date.day, clock_.secondsSinceMidnight());
    std::string header =
        qwk::replyHeaderBlock(message_.fields, part, lastPart, blocks_, counter_.next++, stamp);
    addRecord(header, part, lastPart);
    out_.rewrite(head, header);
  }

  qwk::ReplyAppend& out_;
  pc::files::LineReader lines_;
  const ReplyMessage& message_;
  ReplyCounter& counter_;
  pc::Clock& clock_;
  int parts_ = 1;
  int part_ = 0;
  long long blocks_ = 0;
  qwk::BlockCutter text_;
};

}  // namespace

long long writeReply(const std::string& replyFile, const std::string& workFile,
                     const ReplyMessage& message, ReplyCounter& counter, pc::Clock& clock) {
  qwk::ReplyAppend out{qwk::ReplyFile(replyFile)};
  try {
    return PartWriter(out, workFile, message, counter, clock).writeAll();
  } catch (const pc::FileError&) {
    out.takeBack();
    throw;
  }
}

}  // namespace reader
