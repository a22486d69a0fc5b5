/*
 * Takes a vote on the current message from the keyboard and leaves it as a header block in the
 * reply file with a record beside it. castVote first makes sure that the packet takes votes and
 * that the message has an ID, then asks, so a refusal or a dropped vote leaves the files as they
 * were. An earlier vote is found by the message's ID alone, so it has to be taken out before the
 * new one is stored, or the search could hit the new one. Poll texts may be UTF-8 and are turned
 * into CP437 before they are shown or put into a subject.
 */
#include "reader/replymod/vote_casting.h"

#include <algorithm>
#include <optional>

#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "pc/text/ascii_text.h"
#include "pc/text/numbers.h"
#include "pc/text/user_text.h"
#include "qwk/message_file.h"
#include "qwk/reply_block.h"
#include "qwk/reply_file.h"
#include "qwk/reply_votes.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/widgets/screen_text.h"
#include "reader/shared/workfiles/full_header.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

namespace {

constexpr int kPromptRow = 23, kAnswerRow = 24;
constexpr int kPrompt = 15, kPromptBackground = 4;
constexpr double kNoticeSeconds = 1.5;

void clearPromptRows(pc::Screen& screen) {
  for (int row : {kPromptRow, kAnswerRow})
    putText(screen, row, 1, std::string(80, ' '), kPrompt, kPromptBackground);
}

// A line of the prompt rows, said as it is shown.
void notice(const Reader& reader, const std::string& text) {
  pc::Screen& screen = reader.machine.screen();
  // Both rows are cleared because the text fills only the lower one, and a question would
  // otherwise stay above it.
  clearPromptRows(screen);
  putText(screen, kAnswerRow, 2, qwk::fitField(text, 78), kPrompt, kPromptBackground);
  reader.machine.say(text);
  reader.machine.pause(kNoticeSeconds);
}

std::string cp437Of(const std::string& text, bool utf8) {
  return utf8 ? pc::userToCp437(text, pc::Charset::kUtf8) : text;
}

// What the vote is on: the poll's answers, or up and down.
std::optional<qwk::CastVote> askVote(const Reader& reader, const qwk::Poll* poll) {
  // Without a poll the question is up or down and a single key answers it. An empty result means
  // no vote, whether the user declined or typed something unusable.
  pc::Machine& machine = reader.machine;
  pc::Screen& screen = machine.screen();
  clearPromptRows(screen);
  qwk::CastVote vote;
  if (!poll) {
    std::string question = "Vote (U)p or (D)own? Any other key: no vote.";
    putText(screen, kPromptRow, 2, question, kPrompt, kPromptBackground);
    machine.say("Vote up or down: U or D; any other key, no vote.");
    char c = pc::upperKey(machine.waitKey());
    if (c != 'U' && c != 'D') return std::nullopt;
    vote.kind = c == 'U' ? qwk::VoteKind::kUp : qwk::VoteKind::kDown;
    return vote;
  }
  std::string answers;
  std::string spoken;
  for (std::size_t i = 0; i < poll->answers.size(); ++i) {
    std::string answer = std::to_string(i + 1) + " " + cp437Of(poll->answers[i], poll->utf8);
    // Numbers start at 1, as pickedAnswers expects them: the screen gets "1 Yes  2 No", the voice
    // "1 Yes, 2 No".
    answers += (i ? "  " : "") + answer;
    spoken += (i ? ", " : "") + answer;
  }
  std::string limit = poll->maxVotes > 1 ? "up to " + std::to_string(poll->maxVotes) : "one";
  putText(screen, kPromptRow, 2, qwk::fitField(answers, 78), kPrompt, kPromptBackground);
  machine.say("Answers: " + spoken + ". Pick " + limit + ".");
  screen.setColor(kPrompt, kPromptBackground);
  screen.locate(kAnswerRow, 2);
  screen.print("Vote for (" + limit + ", numbers, Enter for none)");
  std::string typed = machine.lineInputWithinRow();
  // A blank line is the quiet way out; only an entry that cannot be used gets the beep and the
  // reason.
  if (pc::isBlank(typed)) return std::nullopt;
  std::optional<std::uint32_t> picked = pickedAnswers(typed, poll->answers.size(), poll->maxVotes);
  if (!picked) {
    machine.refusalBeep();
    notice(reader, "No vote: pick " + limit + " of the numbers 1 to " +
                       std::to_string(poll->answers.size()) + ".");
    return std::nullopt;
  }
  vote.kind = qwk::VoteKind::kAnswers;
  vote.answers = *picked;
  return vote;
}

std::string isoNow(pc::Clock& clock, int zone) {
  pc::CalendarDate d = clock.today();
  long seconds = static_cast<long>(clock.secondsSinceMidnight());
  char text[40];
  // The sign is printed on its own, so hours and minutes come from the size alone: a zone of -330
  // gives 330, then 5 and 30, written "-0530".
  int offset = zone < 0 ? -zone : zone;
  std::snprintf(text, sizeof text, "%04d%02d%02d%02ld%02ld%02ld%c%02d%02d", d.year, d.month, d.day,
                seconds / 3600 % 24, seconds / 60 % 60, seconds % 60, zone < 0 ? '-' : '+',
                offset / 60 % 100, offset % 60);
  return text;
}

// A vote stored before on the same message is taken out: the board counts one per voter.
bool takeOutEarlierVote(const Packet& packet, const std::string& votedOn) {
  qwk::ReplyFile replies(packet.replyFile);
  for (const qwk::StoredVote& v :
       qwk::ReplyVotes(qwk::replyVotesName(packet.replyFile)).votes(replies)) {
    // Returns at the first match, so no position read before the removal is used after it.
    if (v.vote.inReplyTo != votedOn) continue;
    replies.remove(v.reply, packet.boardId);
    return true;
  }
  return false;
}

void store(pc::Clock& clock, Packet& packet, qwk::CastVote& vote, const qwk::Header& voted,
           const std::string& about) {
  // Held between 12 hours west and 14 hours east, which also fits the 16-bit field. The time text
  // below is built from this held value, so the two agree.
  vote.zone = static_cast<std::int16_t>(std::clamp(clock.minutesEastOfUtc(), -720, 840));
  vote.whenWritten = isoNow(clock, vote.zone);
  vote.sender = pc::trimBlanks(packet.userName);
  vote.conference = static_cast<std::uint16_t>(voted.conference);
  qwk::ReplyFile replies(packet.replyFile);
  // Has to come before nextBlock, so that the block number is read after anything this adds to the
  // file.
  replies.nameBoard(packet.boardId);
  long long next = replies.nextBlock();
  // Needs whenWritten filled in. The block number goes into the ID as well as into the header
  // block.
  vote.messageId =
      qwk::voteMessageId(vote.whenWritten, static_cast<unsigned>(next), packet.boardId);
  pc::CalendarDate d = clock.today();
  qwk::HeaderStamp stamp = qwk::headerStamp(d.year, d.month, d.day, clock.secondsSinceMidnight());
  std::string block =
      qwk::voteHeaderBlock(vote.conference, pc::trimBlanks(voted.from), packet.userName, about,
                           static_cast<std::uint16_t>(next), stamp.date, stamp.time);
  qwk::ReplyAppend out(replies);
  try {
    out.append(block);
    // The block and its record belong together: when either write fails, takeBack undoes the
    // append, so no vote block stays behind without its record, and the error goes on to the
    // caller.
    qwk::ReplyVotes(qwk::replyVotesName(packet.replyFile)).add(block, vote);
  } catch (const pc::FileError&) {
    out.takeBack();
    throw;
  }
  // Read again once the vote is in, so the packet's next free block lies behind it.
  packet.nextReplyBlock = replies.nextBlock();
}

}  // namespace

std::optional<std::uint32_t> pickedAnswers(const std::string& typed, std::size_t answers,
                                           int maxVotes) {
  // Bit 0 stands for answer 1: "1,3" sets bits 0 and 2, which makes 5. A number typed twice counts
  // once against maxVotes.
  std::uint32_t bits = 0;
  int count = 0;
  std::string number;
  auto take = [&]() -> bool {
    // Two separators in a row, as in "1, 3", leave nothing between them, and that is no error.
    if (number.empty()) return true;
    std::optional<unsigned> n = pc::wholeNumber<unsigned>(number);
    number.clear();
    // The range is tested before the shift: 0 would shift by a negative amount, and a number above
    // kMaxPollAnswers would set a bit voteWords never looks at.
    if (!n || *n < 1 || *n > answers || *n > qwk::kMaxPollAnswers) return false;
    if (!(bits & (1u << (*n - 1)))) ++count;
    bits |= 1u << (*n - 1);
    return true;
  };
  for (char c : typed) {
    if (c == ' ' || c == ',') {
      if (!take()) return std::nullopt;
    } else {
      number += c;
    }
  }
  // No separator follows the last number, so it is taken here. Input of separators alone ends with
  // a count of 0 and is refused.
  if (!take() || count == 0 || count > maxVotes) return std::nullopt;
  return bits;
}

std::string voteWords(const qwk::CastVote& vote, const qwk::Poll* poll) {
  if (vote.kind == qwk::VoteKind::kUp) return "up";
  if (vote.kind == qwk::VoteKind::kDown) return "down";
  std::string words;
  for (std::size_t i = 0; i < qwk::kMaxPollAnswers; ++i) {
    if (!(vote.answers & (1u << i))) continue;
    if (!words.empty()) words += ", ";
    // An answer the poll does not list, or a vote without its poll, is named by number: bits 5
    // give "1, 3".
    words += poll && i < poll->answers.size() ? cp437Of(poll->answers[i], poll->utf8)
                                              : std::to_string(i + 1);
  }
  return words;
}

void castVote(Reader& reader) {
  Packet& packet = reader.packet;
  if (!packet.voting)
    return notice(reader, "This board takes no votes: its packet has no VOTING.DAT.");
  long long block = reader.state.message.currentHeaderBlock;
  qwk::Header header;
  {
    // The inner scope ends the message file object before the prompt waits for the user.
    qwk::MessageFile messages(pc::files::resolve(workPath(kPacketMessageFile)));
    header = messages.header(block);
  }
  const qwk::Poll* poll = packet.pollOf(block);
  const qwk::HeaderFields* fields = packet.fieldsOf(block);
  // A poll brings its own ID; any other message needs one in its extra header fields. Without
  // either the text stays empty and the vote is refused below.
  std::string votedOn =
      poll ? poll->messageId
           : (fields && fields->messageId ? pc::trimBlanks(*fields->messageId) : std::string());
  if (votedOn.empty())
    return notice(reader, "No vote: the board gave this message no Message-ID to vote on.");
  std::optional<qwk::CastVote> vote = askVote(reader, poll);
  if (!vote) return notice(reader, "No vote cast.");
  vote->inReplyTo = votedOn;
  std::string words = voteWords(*vote, poll);
  std::string subject =
      poll ? cp437Of(poll->question, poll->utf8) : fullHeaderOf(header, fields).subject;
  if (subject.empty()) subject = header.subject;
  bool replaced = takeOutEarlierVote(packet, votedOn);
  store(reader.machine.clock(), packet, *vote, header,
        "Vote " + words + ": " + pc::trimBlanks(subject));
  // Reached only when store has returned; a file error leaves the flag as it was.
  reader.state.replies.repliesWritten = true;
  notice(reader, (replaced ? "Vote changed: " : "Vote saved: ") + words + ".");
}

}  // namespace reader
