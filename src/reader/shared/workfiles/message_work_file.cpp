#include "reader/shared/workfiles/message_work_file.h"

#include <algorithm>

#include "pc/machine.h"
#include "pc/terminal/text_rows.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "pc/text/numbers.h"
#include "pc/text/user_text.h"
#include "qwk/flowed_text.h"
#include "qwk/status.h"
#include "qwk/text.h"

namespace reader {

namespace {

constexpr const char* kEnd = "\r\n";
constexpr unsigned char kBlock = 219;
constexpr unsigned char kInfinity = 236;
constexpr unsigned char kPhi = 232;

std::string line(std::string text) {
  return text + kEnd;
}

// A long name or subject takes at most this many rows of the message screen.
constexpr std::size_t kMostHeaderRows = 3;
constexpr std::string_view kCutMark = "...";

// A name's rows within the most: the last one that has to go cut, with the mark.
std::vector<std::string> nameRows(const std::string& name) {
  std::vector<std::string> rows = pc::wrapRows(name, qwk::kNameWidth);
  if (rows.size() <= kMostHeaderRows) return rows;
  rows.resize(kMostHeaderRows);
  std::string& last = rows.back();
  last = pc::trimRight(last.substr(0, qwk::kNameWidth - kCutMark.size())) + std::string(kCutMark);
  return rows;
}

// A subject's rows within the most: the last holds the rest of it whole, which the
// message screen shows cut with the mark and says whole.
std::vector<std::string> subjectRows(const std::string& subject, std::size_t width) {
  std::vector<std::string> rows = pc::wrapRows(subject, width);
  if (rows.size() <= kMostHeaderRows) return rows;
  std::size_t kept = 0;  // the subject's characters the rows before the last show
  std::string_view rest = subject;
  for (std::size_t i = 0; i + 1 < kMostHeaderRows; ++i) {
    std::size_t at = rest.find(rows[i]);
    kept = static_cast<std::size_t>(rest.data() - subject.data()) + at + rows[i].size();
    rest = std::string_view(subject).substr(kept);
  }
  rows.resize(kMostHeaderRows - 1);
  rows.push_back(pc::trimBlanks(rest));
  return rows;
}

std::string orWhenBlank(const std::string& value, const char* instead) {
  return pc::trimBlanks(value).empty() ? instead : value;
}

void appendMessageText(std::string& out, qwk::MessageFile& file, const qwk::Message& message) {
  qwk::MessageText text;
  file.forEachTextBlock(message.headerBlock, message.header.blockCountValue(),
                        [&](std::string_view block) { text.addTo(out, block); });
  text.finishTo(out);
}

void appendMessageText(pc::TextBuffer& out, qwk::MessageFile& file, const qwk::Message& message) {
  qwk::MessageText text;
  file.forEachTextRun(
      message.headerBlock, message.header.blockCountValue(),
      [&](std::string_view blocks) { text.addBlocksTo(out, blocks, qwk::kBlockSize); });
  text.finishTo(out);
}

// Whether the text may begin with long header lines ("To: ", "From: ", "Subject: "),
// from its first block with text (blank blocks are dropped). Most messages cannot, and
// their text goes straight to the output.
bool mayOpenWithLongHeader(qwk::MessageFile& file, const qwk::Message& message) {
  bool may = false;
  file.forEachTextBlock(message.headerBlock, message.header.blockCountValue(),
                        [&](std::string_view block) {
                          if (qwk::isBlankBlock(block)) return true;
                          may = mayOpenWithLongHeaderLine(block);
                          return false;
                        });
  return may;
}

}  // namespace

std::string utf8MessageLines(qwk::MessageFile& file, const qwk::Message& message) {
  std::string raw;
  file.forEachTextBlock(message.headerBlock, message.header.blockCountValue(),
                        [&](std::string_view block) { raw.append(block); });
  while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.pop_back();
  std::string out;
  std::string_view rest = raw;
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view text = rest.substr(0, end);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    out += text;
    out += kEnd;
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return out;
}

std::string utf8MessageText(qwk::MessageFile& file, const qwk::Message& message) {
  return pc::userToCp437(utf8MessageLines(file, message), pc::Charset::kUtf8);
}

std::string boardBlockText(const qwk::BoardInfo& board) {
  std::string conferences =
      pc::trimBlanks(board.conferenceCount()) == "0" ? "UNAVALIABLE" : board.conferenceCount();
  return line(pc::repeat(80, kBlock)) + line("          BBS Name: " + board.boardName()) +
         line("  BBS Phone Number: " + orWhenBlank(board.phone(), "UNAVAILABLE")) +
         line("Door ID & QWK Name: " + board.doorId()) +
         line("   QWK Date & Time: " + board.dateTime()) +
         line("         User Name: " + board.userName()) +
         line("  # Of Conferences: " + conferences);
}

// The header lines are put together in one string, each field in place: a pass writes
// them for every message of the packet.
void appendMessageHeader(pc::TextBuffer& out, const qwk::Message& message,
                         std::string_view conferenceName, bool firstOfPass,
                         const FullHeader& full) {
  const qwk::Header& h = message.header;
  std::size_t lineStart = out.size();
  auto text = [&](std::string_view t) { out += t; };
  auto field = [&](std::string_view t, std::size_t width) {
    out.append(t.substr(0, width));
    if (t.size() < width) out.append(width - t.size(), ' ');
  };
  auto tab = [&](std::size_t column) {
    if (out.size() - lineStart + 1 < column) out.append(lineStart + column - 1 - out.size(), ' ');
  };
  auto number = [&](long long n) {
    char digits[pc::kNumberTextRoom];
    out += pc::numberTextIn(digits, n);
  };
  auto end = [&] {
    out += kEnd;
    lineStart = out.size();
  };
  text(firstOfPass ? "FIRST MESSAGE " : "NEW MESSAGE   ");
  number(message.headerBlock);
  end();
  text(" Message #: ");
  field(h.number, qwk::kNumberWidth);
  tab(37);
  text(qwk::kStatusLabel);
  text(qwk::statusText(h.status));
  end();
  text("      Date: ");
  text(h.date);
  tab(42);
  text("     Time: ");
  text(h.time);
  end();
  if (full.to.empty() && full.from.empty()) {
    text("        To: ");
    field(h.to, qwk::kNameWidth);
    tab(42);
    text("     From: ");
    field(h.from, qwk::kNameWidth);
    end();
  } else {
    // A name longer than its field goes on in the rows below, under its column.
    std::vector<std::string> to =
        full.to.empty() ? std::vector<std::string>{h.to} : nameRows(full.to);
    std::vector<std::string> from =
        full.from.empty() ? std::vector<std::string>{h.from} : nameRows(full.from);
    for (std::size_t row = 0; row < std::max(to.size(), from.size()); ++row) {
      text(row == 0 ? "        To: " : "            ");
      field(row < to.size() ? to[row] : "", qwk::kNameWidth);
      tab(42);
      text(row == 0 ? "     From: " : "           ");
      if (row < from.size()) field(from[row], qwk::kNameWidth);
      if (row > 0)
        while (out.size() > lineStart && out.back() == ' ') out.truncate(out.size() - 1);
      end();
    }
  }
  text("Conference:");
  number(h.conference);
  text(conferenceName);
  tab(42);
  text("Reference: ");
  text(qwk::shownReference(h.reference));
  end();
  text("   Subject: ");
  if (full.subject.empty()) {
    field(h.subject, qwk::kSubjectWidth);
    end();
  } else {
    // A whole subject longer than the row goes on in the rows below.
    std::vector<std::string> rows = subjectRows(full.subject, pc::kScreenWidth - 12);
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (row > 0) text("            ");
      text(rows[row]);
      if (row == 0 && rows[row].size() < qwk::kSubjectWidth)
        out.append(qwk::kSubjectWidth - rows[row].size(), ' ');
      end();
    }
  }
  auto upDown = [&](const qwk::UpDown& votes) {
    text("+");
    out += std::to_string(votes.up);
    text(" / -");
    out += std::to_string(votes.down);
  };
  if (full.allVotes) {
    text("     Votes: ");
    upDown(full.votes);
    text(" in this packet, ");
    upDown(*full.allVotes);
    text(" in all your mail");
    end();
  } else if (full.votes.up != 0 || full.votes.down != 0) {
    text("     Votes: ");
    upDown(full.votes);
    end();
  }
}

std::string messageHeaderText(const qwk::Message& message, std::string_view conferenceName,
                              bool firstOfPass, const FullHeader& full) {
  pc::TextBuffer out(512);
  appendMessageHeader(out, message, conferenceName, firstOfPass, full);
  return out.str();
}

// One entry as the message screen finds its parts: the phi rule that opens a pass, the
// header, the infinity rule, the text `writeText` puts, the phi rule that closes it; the
// places of each part, from the entry's start, when asked for.
template <class WriteText>
void appendEntry(pc::TextBuffer& out, const qwk::Message& message, std::string_view conferenceName,
                 bool firstOfPass, const FullHeader& full, EntryPlaces* places,
                 WriteText writeText) {
  static const std::string phiLine = line(pc::repeat(20, kPhi));
  static const std::string infinityLine = line(pc::repeat(80, kInfinity));
  std::size_t begin = out.size();
  if (firstOfPass) out += phiLine;
  EntryPlaces at;
  at.start = out.size() - begin;
  appendMessageHeader(out, message, conferenceName, firstOfPass, full);
  at.headerEnd = out.size() - begin;
  out += infinityLine;
  at.text = out.size() - begin;
  writeText();
  at.end = out.size() - begin;
  out += phiLine;
  at.utf8 = full.utf8;
  if (places) *places = at;
}

void appendMessageEntry(pc::TextBuffer& out, qwk::MessageFile& file, const qwk::Message& message,
                        std::string_view conferenceName, bool firstOfPass, EntryPlaces* places,
                        const qwk::HeaderFields* fields, qwk::UpDown votes,
                        std::optional<qwk::UpDown> allVotes) {
  // Room for the header lines and the text as the block count promises it (within reason).
  auto blocks = static_cast<std::size_t>(std::clamp(message.header.blockCountValue(), 1LL, 64LL));
  out.room((blocks + 8) * 132);
  FullHeader full = fullHeaderOf(message.header, fields);
  full.votes = votes;
  full.allVotes = allVotes;
  // The text goes straight to the output unless it is to be decoded or joined first, or
  // its long header lines must go into the header.
  bool flowed = fields && fields->flowed;
  bool direct = !full.utf8 && !flowed && !mayOpenWithLongHeader(file, message);
  std::string body;
  if (!direct) {
    if (full.utf8)
      body = utf8MessageLines(file, message);
    else
      appendMessageText(body, file, message);
    takeLongHeaderLines(body, message.header, full);
    // Soft breaks joined: the message screen lays the paragraphs out at its own width.
    if (flowed) body = qwk::joinFlowedLines(body);
  }
  appendEntry(out, message, conferenceName, firstOfPass, full, places, [&] {
    if (direct)
      appendMessageText(out, file, message);
    else
      out += body;
  });
}

std::string pollText(const qwk::Poll& poll, const std::vector<long long>& counts,
                     const std::vector<long long>* allMail) {
  // A poll its board marks UTF-8 is decoded, as a UTF-8 message's header is.
  auto shown = [&](std::string_view text) {
    return poll.utf8 ? pc::userToCp437(text, pc::Charset::kUtf8) : std::string(text);
  };
  std::string out = line("POLL: " + shown(poll.question));
  for (std::size_t i = 0; i < poll.answers.size(); ++i)
    out += line("  " + std::to_string(i + 1) + ". " + shown(poll.answers[i]));
  out += line(poll.maxVotes > 1 ? "Pick up to " + std::to_string(poll.maxVotes) + " answers."
                                : std::string("Pick one answer."));
  auto tally = [&](std::string tally, const std::vector<long long>& counted) {
    for (std::size_t i = 0; i < poll.answers.size(); ++i) {
      if (i > 0) tally += ", ";
      tally += shown(poll.answers[i]) + " " + std::to_string(i < counted.size() ? counted[i] : 0);
    }
    return line("Votes counted " + tally);
  };
  out += tally("in this packet: ", counts);
  if (allMail) out += tally("in all your mail: ", *allMail);
  return out;
}

void appendPollEntry(pc::TextBuffer& out, const qwk::Message& message,
                     std::string_view conferenceName, bool firstOfPass, EntryPlaces* places,
                     const qwk::Poll& poll, const std::vector<long long>& counts,
                     const std::vector<long long>* allMail) {
  qwk::HeaderFields fields;
  fields.subject = poll.question;
  if (pc::isBlank(message.header.from) && !poll.sender.empty()) fields.from = poll.sender;
  fields.utf8 = poll.utf8;
  FullHeader full = fullHeaderOf(message.header, &fields);
  full.utf8 = false;  // the text below is CP437 already
  appendEntry(out, message, conferenceName, firstOfPass, full, places,
              [&] { out += pollText(poll, counts, allMail); });
}

std::string messageEntryText(qwk::MessageFile& file, const qwk::Message& message,
                             std::string_view conferenceName, bool firstOfPass,
                             const qwk::HeaderFields* fields) {
  pc::TextBuffer entry;
  appendMessageEntry(entry, file, message, conferenceName, firstOfPass, nullptr, fields);
  return entry.str();
}

}  // namespace reader
