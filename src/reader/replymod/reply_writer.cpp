#include "reader/replymod/reply_writer.h"

#include <optional>

#include "pc/files.h"
#include "qwk/reply_file.h"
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
    if (continued) text_.add(qwk::continuationOpener());
    int lineCount = 0;
    while (std::optional<std::string> line = lines_.next()) {
      text_.addLine(*line);
      if (++lineCount == qwk::kLinesPerPart) {
        endPart(qwk::continuationTrailer(message_.tagline));
        writeHeader(head, qwk::PartOf{++part_, parts_}, false);
        return true;
      }
      writeFullBlocks();
    }
    endPart(qwk::programTagLine(message_.tagline));
    std::optional<qwk::PartOf> part;
    if (part_ > 0) part = qwk::PartOf{++part_, parts_};
    writeHeader(head, part, true);
    return false;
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
    out_.rewrite(head, qwk::replyHeaderBlock(message_.fields, part, lastPart, blocks_,
                                             counter_.next++, stamp));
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
