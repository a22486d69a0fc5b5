/*
 * Takes messages out of the open message file to the capture file, to a numbered binary file or to
 * the printer. captureMessages asks its questions first, then walks on from the current message,
 * appending each one as a full record or as bare text in a work file. For a binary, the encoded
 * lines are picked out only after the walk, since one encoded file can run over several messages;
 * decoding and the size check come last. Prompts, progress and the size notice share row 23, so
 * that row is blanked before each is printed. printMessage uses the same helpers to find and open
 * the current message.
 */
#include "reader/zoravel/capture/capture.h"

#include <string>
#include <vector>

#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"
#include "qwk/control.h"
#include "qwk/message_file.h"
#include "qwk/text.h"
#include "reader/shared/state/config.h"
#include "reader/shared/state/current_message.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/state/speech_program.h"
#include "reader/shared/widgets/spinning_bar.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/zoravel/capture/binary_file.h"
#include "reader/zoravel/capture/capture_record.h"
#include "reader/zoravel/reading/message_screen.h"

namespace reader {

namespace {

constexpr int kPromptRow = 23;
constexpr int kBarRow = 24;
constexpr int kSizeNoticeSeconds = 2;

// Printing moves the cursor along the row, so callers locate again before they write on it.
void blankRow(pc::Screen& screen, int row) {
  screen.locate(row, 1);
  screen.print(std::string(80, ' '));
}

// Waits until Y or N is pressed, in either case. Keys that do not arrive as exactly one character
// are skipped, and so is every other character, Enter included.
char yesOrNo(pc::Machine& machine) {
  for (;;) {
    std::string key = machine.waitKey();
    if (key.size() != 1) continue;
    char c = pc::upperAscii(key[0]);
    if (c == 'Y' || c == 'N') return c;
  }
}

// The count includes the current message: 3 means this one and up to two after it. A value below 1
// becomes 1, so at least the current message is asked for.
long long askMessageCount(pc::Machine& machine) {
  pc::Screen& screen = machine.screen();
  blankRow(screen, kBarRow);
  blankRow(screen, kPromptRow);
  screen.setForeground(11);
  screen.locate(kPromptRow, 1);
  screen.print("Total Number of Messages to capture (Enter = only this one)");
  long long count = pc::numericValue(machine.lineInput());
  return count < 1 ? 1 : count;
}

char ask(pc::Machine& machine, const std::string& question) {
  pc::Screen& screen = machine.screen();
  blankRow(screen, kPromptRow);
  screen.locate(kPromptRow, 1);
  screen.print(question);
  return yesOrNo(machine);
}

// A label on row 23, blanked first, in colour 1 on 7, with the spinning bar after it.
SpinningBar progressLine(pc::Screen& screen, const std::string& label) {
  screen.setColor(1, 7);
  blankRow(screen, kPromptRow);
  screen.locate(kPromptRow, 1);
  screen.print(label);
  // The bar gets an empty label because the text is already on the row; it starts in the column
  // after it, so a label of 10 characters puts it in column 11.
  return SpinningBar(screen, "", kPromptRow, 1 + static_cast<int>(label.size()));
}

// The file the message being read is in: the packet's, or the kept messages'.
qwk::MessageFile openMessages(const Reader& r) {
  return qwk::MessageFile(pc::files::resolve(workPath(currentMessageFile(r.state))));
}

// A block number below the first message block, such as 0, is raised to that block, so reading
// starts at a message header at the earliest.
long long currentHeaderBlock(const Reader& r) {
  long long block = r.state.message.currentHeaderBlock;
  return block < qwk::kFirstMessageBlock ? qwk::kFirstMessageBlock : block;
}

// Appends one record piece by piece: the header lines and separator, the text blocks, the end
// line. A message without text blocks still gets both rules, with nothing between them.
void appendCaptureRecord(SpinningBar& bar, qwk::MessageFile& messages,
                         const qwk::Message& message) {
  const qwk::Header& h = message.header;
  pc::files::append(kCaptureFile, captureDateLine(h) + kLineEnd + captureToLine(h) + kLineEnd +
                                      captureConferenceLine(h) + kLineEnd + captureSubjectLine(h) +
                                      kLineEnd + bodySeparatorLine() + kLineEnd);
  std::vector<std::string> blocks = messages.textBlocks(message.headerBlock, h.blockCountValue());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    bar.step();
    // The last block must be marked as such: it is written even when blank and brings the line end
    // that puts the end line on a row of its own.
    pc::files::append(kCaptureFile, capturedBlock(blocks[i], i + 1 == blocks.size()));
  }
  pc::files::append(kCaptureFile, bodyEndLine() + kLineEnd);
}

void appendBinaryText(SpinningBar& bar, qwk::MessageFile& messages, const qwk::Message& message) {
  std::vector<std::string> blocks =
      messages.textBlocks(message.headerBlock, message.header.blockCountValue());
  // The text of a message ends with a line end, so the next message appended to the work file
  // starts on a new line and no encoded line is joined to a header line.
  std::string text = capturedText(blocks);
  for (std::size_t i = 0; i < text.size(); ++i) bar.step();
  pc::files::append(workPath(kBinaryText), text);
}

// The sizes an encoded file gives itself: the one a "size" line states (-1 for none), and
// the sum of its data lines' counts.
struct EncodedSizes {
  // Absence is -1 and not 0, so that a stated size of 0 bytes is still compared.
  long long stated = -1;
  long long inLines = 0;
};

// Copies the lines of the gathered text that belong to the encoded file.
EncodedSizes extractEncodedLines(pc::Screen& screen, const std::string& fileName) {
  SpinningBar bar = progressLine(screen, "Translating\\Writing " + pc::upperAscii(fileName) + ": ");
  std::string kept;
  // One object takes the lines of all gathered messages, because its state has to carry over from
  // one message to the next. The sizes are read after the last line and belong to the last encoded
  // file in the text.
  EncodedLines encoded;
  pc::files::LineReader text(workPath(kBinaryText));
  while (auto line = text.next()) {
    bar.step();
    for (const std::string& k : encoded.take(*line)) kept += k + kLineEnd;
  }
  // Written in one go after the loop, and also when no line was kept, in which case the file is
  // empty.
  pc::files::writeAll(fileName, kept);
  return {encoded.statedSize(), encoded.sizeInLines()};
}

// A decoded file other than its encoding states, or shorter than its lines say, lost or
// gained bytes on the way: say so rather than leave a broken file looking whole.
void checkDecodedSize(pc::Machine& machine, const std::string& decoded, EncodedSizes sizes) {
  // A decoded file that does not exist counts as 0 bytes, so it is reported whenever more than 0
  // were expected.
  const long long size =
      pc::files::exists(decoded) ? static_cast<long long>(pc::files::size(decoded)) : 0;
  const long long stated = sizes.stated >= 0 ? sizes.stated : sizes.inLines;
  // A stated size must match exactly; the sum of the lines is only a lower limit. With 100 stated,
  // 99 and 101 are both reported; with none stated and 100 in the lines, 101 passes and 99 is
  // reported.
  if (sizes.stated >= 0 ? size == stated : size >= stated) return;
  pc::Screen& screen = machine.screen();
  screen.setColor(4, 7);
  blankRow(screen, kPromptRow);
  screen.locate(kPromptRow, 1);
  screen.print(pc::upperAscii(decoded) + " HAS " + std::to_string(size) + " BYTES, " +
               std::to_string(stated) + " EXPECTED");
  machine.pause(kSizeNoticeSeconds);
}

}  // namespace

void captureMessages(const Reader& r) {
  pc::Machine& machine = r.machine;
  pc::Screen& screen = machine.screen();
  long long count = askMessageCount(machine);
  bool binary = ask(machine, "Is this a BINARY file (Y/N)?") == 'Y';
  long long number = 0;
  std::string fileName;
  bool decode = false;
  if (binary) {
    number = nextBinaryNumber();
    fileName = binaryFileName(number);
    // Emptied here because appendBinaryText only appends: text left from an earlier capture would
    // otherwise come first in this one.
    pc::files::writeAll(workPath(kBinaryText), "");
    decode =
        ask(machine, "Shall I AUTOMATICALLY decode this file using UUDECODE.EXE (y/N)?") == 'Y';
  }
  speechProgramOff(r);
  qwk::MessageFile messages = openMessages(r);
  SpinningBar bar = progressLine(screen, binary ? "Reading " + pc::upperAscii(fileName) + ": "
                                                : std::string("Writing ") + kCaptureFile + ": ");
  // Goes on in file order, whatever the pass chose, and ends with the file.
  qwk::walkMessages(messages, currentHeaderBlock(r), [&](const qwk::Message& message) {
    if (binary)
      appendBinaryText(bar, messages, message);
    else
      appendCaptureRecord(bar, messages, message);
    // Counts down after the message is written: with a count of 3 the calls return true, true and
    // false, so the walk stops after the third.
    return --count > 0;
  });
  speechProgramOn(r);
  if (binary) {
    // Stored only once the walk is done, so a walk that throws leaves the number free for the next
    // capture.
    storeNextBinaryNumber(number + 1);
    // The extracted file is written whether or not decoding was chosen; the sizes serve only the
    // check after decoding.
    EncodedSizes sizes = extractEncodedLines(screen, fileName);
    if (decode) {
      progressLine(screen, "Decoding " + pc::upperAscii(fileName) + "..... ");
      screen.setColor(15, 0);
      screen.setFullWindow();
      screen.clear();
      // decodeBinary runs first, as an argument, and the name it returns tells the check which
      // file to measure.
      checkDecodedSize(machine, decodeBinary(machine, fileName, number), sizes);
    }
  }
  screen.setColor(0, 7);
  blankRow(screen, kPromptRow);
  drawCommandBar(screen);
}

void printMessage(const Reader& r) {
  pc::Machine& machine = r.machine;
  speechProgramOff(r);
  qwk::MessageFile messages = openMessages(r);
  long long block = currentHeaderBlock(r);
  qwk::Header h = messages.header(block);
  std::string board = qwk::readBoardInfo(pc::files::resolve(workPath(kControlFile))).boardName();
  pc::Printer& printer = machine.printer();
  // The blank entries are spelled as std::string because all elements of the list must have one
  // type for the loop to deduce it.
  for (const std::string& line :
       {std::string(), std::string(), std::string("ORLANDA SOFTWARE'S ZORAVEL"), std::string(),
        "BBS Name: " + board, "QWK Packet Name: " + r.packet.fileName, std::string(),
        printedDateLine(h), captureToLine(h), captureConferenceLine(h), captureSubjectLine(h),
        bodySeparatorLine()})
    printer.printLine(line);
  // Built as one text and split again, because a line of the message can run across block borders
  // while the printer takes whole lines.
  std::string text = capturedText(messages.textBlocks(block, h.blockCountValue()));
  for (const std::string& line : pc::files::splitLines(text)) printer.printLine(line);
  printer.printLine(bodyEndLine());
  speechProgramOn(r);
  printer.endJob();
}

void connectCapture(ScreenLinks& links) {
  links.capture = captureMessages;
  links.printMessage = printMessage;
}

}  // namespace reader
