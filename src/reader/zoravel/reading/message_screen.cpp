#include "reader/zoravel/reading/message_screen.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "mailstore/mailstore.h"
#include "pc/files/files.h"
#include "pc/files/line_reader.h"
#include "pc/terminal/keys.h"
#include "pc/terminal/text_rows.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "pc/text/numbers.h"
#include "pc/text/user_text.h"
#include "reader/finding/face.h"
#include "reader/shared/state/current_message.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/notice.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/widgets/screen_text.h"
#include "reader/shared/workfiles/full_header.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/message_work_file.h"
#include "reader/shared/workfiles/work_directory.h"
#include "reader/timbral/face.h"
#include "reader/zoravel/packet/closing.h"
#include "reader/zoravel/reading/auto_cycle.h"
#include "reader/zoravel/reading/search_summary.h"
#include "reader/zoravel/speech/screen_speech.h"
#include "reader/zoravel/speech/talk_file_speech.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr std::string_view kCommandBarTop =
    "(<┘)Next ■ (R)eply ■ (C)nf ■ (N)ame ■ (A)uto ■ Ans(I) ■ (V)oice ■ (M)ain ■ (H)lp"_cp;
constexpr std::string_view kCommandBarBottom =
    " Ca(P)ture ■ (F1) Print ■ Edit Rep(L)ies ■ View/Move File A(T)tchments ■ (Q)uit "_cp;
constexpr int kText = 15, kTextBackground = 9;
constexpr int kBarColour = 14, kBarBackground = 4;
constexpr int kIndicatorColour = 4, kIndicatorBackground = 7;
constexpr int kSecondsPerDay = 86400;
constexpr int kNoticeRow = 22;  // a refusal or a question over the text

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

const std::string kTenBlocks = pc::repeat(10, 219);

bool isPrivateStatus(std::string_view statusWord) {
  for (std::string_view word : {"PVT", "Sys", "Pro", "Grp"})
    if (statusWord == word) return true;
  return false;
}

// The timer counts up from midnight: its whole part is its floor, taken without the maths
// library.
long wholeSeconds(pc::Machine& machine) {
  return static_cast<long>(machine.timer());
}

// Row 1 of the reading screen: the maker's line on the grey bar.
void drawReadingBanner(pc::Screen& screen) {
  putText(screen, 1, 1, padded(std::string(14, ' ') + topLineText(), 80), 1, 7);
}

void clearReadingScreen(pc::Screen& screen) {
  screen.setColor(kText, kTextBackground);
  screen.setWindow(2, 24);
  screen.clear();
}

// What a key at the pause leads to.
struct PauseStep {
  enum Kind { kStay, kGoOn, kShowAgain, kLeave } kind = kStay;
  Next next = Next::kDispatcher;
};

class MessageScreen {
 public:
  explicit MessageScreen(Reader& reader)
      : r_(reader),
        s_(reader.state),
        machine_(reader.machine),
        screen_(reader.machine.screen()),
        lines_(workPath(kMessageWorkFile)),
        headList_(workPath(kHeadList), head::kRecordLength) {}

  Next run();

 private:
  using Command = PauseStep (MessageScreen::*)();
  struct PauseKey {
    char key;
    Command command;
  };
  static const PauseKey kPauseKeys[];

  std::optional<Next> handle(std::string text, std::uint64_t position);
  void noteCurrentMessage(const std::string& text, const std::string& trimmed);
  std::optional<Next> startMessage(std::string& text, std::uint64_t position);
  void noteKeptMessage(std::uint64_t position);
  void refuse(const std::string& text);
  std::optional<Next> endOfBoardBlock(const std::string& text);
  std::optional<Next> phiLine();
  std::optional<Next> shownLine(const std::string& text, WorkLine kind);
  std::optional<Next> printLine(const std::string& text, WorkLine kind);
  void printCharacters(const std::vector<pc::ScreenCharacter>& row);
  void setLineColour(std::string_view text, WorkLine kind);
  void announceOwnMail(const std::string& text);
  Next finish();

  bool newMessagePage(bool atMessageStart);
  bool messageGoesOn();
  void drawInformationBar(bool atMessageStart);
  void drawIndicators();

  std::optional<Next> pause();
  PauseStep react(const std::string& key);
  std::optional<Next> carryOut(const PauseStep& step);
  void showAgain();

  PauseStep automaticCycle();
  PauseStep ansiView();
  PauseStep quit();
  PauseStep replyIndex();
  PauseStep reply();
  PauseStep vote();
  PauseStep capture();
  PauseStep mainMenu();
  PauseStep help();
  PauseStep attachments();
  PauseStep conferenceChoice();
  PauseStep nameSearch();
  PauseStep voice();
  PauseStep print();
  PauseStep filterChoice();
  PauseStep answeredMessage();
  PauseStep answers();
  PauseStep textSearch();
  PauseStep repeatPage();
  PauseStep nextMessage();
  PauseStep faster();
  PauseStep slower();
  PauseStep changeSpeed(int step);
  PauseStep afterFinding(Found found);
  PauseStep leaveWith(Pending pendingCommand);

  Reader& r_;
  ReaderState& s_;
  pc::Machine& machine_;
  pc::Screen& screen_;
  pc::files::LineReader lines_;
  pc::files::RecordFile headList_;  // open while the screen runs, for the read marks
  int lineCounter_ = 1;
  int phiLines_ = 0;
  bool midLine_ = false;     // the pause fell between two rows of one wrapped line
  bool shownAgain_ = false;  // the pause went back to the current message's start
  // The message's number in the selection, said with its header, and where it starts.
  long long number_ = 0;
  int pageOfMessage_ = 1;   // the page of the message being shown, as said
  bool inMessage_ = false;  // past the board block, in a message
  std::uint64_t numberedStart_ = ~std::uint64_t{0};
  std::string startLine_;  // "NEW MESSAGE" or "FIRST MESSAGE" line of the current message
};

// The pause's command keys, compared in capitals; Enter and F1 are taken apart.
const MessageScreen::PauseKey MessageScreen::kPauseKeys[] = {
    {'A', &MessageScreen::automaticCycle},
    {'I', &MessageScreen::ansiView},
    {'Q', &MessageScreen::quit},
    {'L', &MessageScreen::replyIndex},
    {'R', &MessageScreen::reply},
    {'W', &MessageScreen::vote},
    {'P', &MessageScreen::capture},
    {'M', &MessageScreen::mainMenu},
    {'H', &MessageScreen::help},
    {'T', &MessageScreen::attachments},
    {'C', &MessageScreen::conferenceChoice},
    {'N', &MessageScreen::nameSearch},
    {'V', &MessageScreen::voice},
    {'K', &MessageScreen::filterChoice},
    {'<', &MessageScreen::answeredMessage},
    {'>', &MessageScreen::answers},
    {'/', &MessageScreen::textSearch},
    {'G', &MessageScreen::repeatPage},
    {'X', &MessageScreen::nextMessage},
    {'+', &MessageScreen::faster},
    {'-', &MessageScreen::slower},
};

Next MessageScreen::run() {
  screen_.setWindow(12, 24);
  r_.speech->beginScreen(r_);
  drawReadingBanner(screen_);
  clearReadingScreen(screen_);
  lineCounter_ = 1;
  for (;;) {
    std::uint64_t position = lines_.position();
    if (std::optional<std::string> line = lines_.next()) {
      if (std::optional<Next> leave = handle(std::move(*line), position)) return *leave;
      continue;
    }
    if (lineCounter_ <= 1) return finish();
    // A last page that did not end in a pause gets one; then the end is looked at again.
    if (std::optional<Next> leave = pause()) return *leave;
  }
}

Next MessageScreen::finish() {
  if (!s_.index.indexMode && s_.message.readCount > 0) machine_.say("End of the messages");
  pc::files::writeAll(workPath(kMessageWorkFile), {});
  s_.pass.passFoundNothing = false;
  s_.pendingCommand = Pending::kMainMenu;
  return s_.index.indexMode ? Next::kReadingPass : Next::kDispatcher;
}

// What a line is comes from where the pass wrote it: a message's text may hold lines that
// look like the header's or the board block's own.
std::optional<Next> MessageScreen::handle(std::string text, std::uint64_t position) {
  WorkLine kind = s_.pass.workFile.kindAt(position);
  s_.message.workLine = kind;
  if (kind == WorkLine::kHeader) noteCurrentMessage(text, pc::trimLeft(text));
  if (kind == WorkLine::kMessageStart) {
    if (std::optional<Next> leave = startMessage(text, position)) return leave;
  }
  if (text.empty() && phiLines_ == 0) return std::nullopt;  // the board block's empty lines
  if (kind == WorkLine::kBoardEnd) return endOfBoardBlock(text);
  if (kind == WorkLine::kPhi) return phiLine();
  return shownLine(text, kind);
}

// A header line: the message's number marks it read; the others name the current message.
void MessageScreen::noteCurrentMessage(const std::string& text, const std::string& trimmed) {
  // Kept mail has no record in this packet's head.lst.
  if (startsWith(trimmed, "Message #") && s_.message.currentKept == 0) {
    std::string number = trimmed.size() > 11 ? trimmed.substr(11, 7) : std::string();
    r_.readMarks.markRead(workPath(kHeadList), headList_, pc::numericValue(number));
  }
  if (startsWith(trimmed, "To:") && text.find("From:") != std::string::npos) {
    s_.message.currentToPart = trimmed.substr(0, 35);
    s_.message.currentFromPart = text.size() > 46 ? text.substr(46) : std::string();
  }
  if (startsWith(trimmed, "Message #:"))
    s_.message.currentPrivate =
        isPrivateStatus(text.size() > 52 ? text.substr(52, 3) : std::string());
  if (startsWith(trimmed, "Subject:"))
    s_.message.currentSubject = pc::trimLeft(text.size() > 11 ? text.substr(11) : std::string());
}

std::optional<Next> MessageScreen::startMessage(std::string& text, std::uint64_t position) {
  std::string block = text.size() > 15 ? text.substr(15) : std::string();
  if (!block.empty()) block.pop_back();  // the blank after the number
  s_.message.currentHeaderBlock = pc::numericValue(block);
  noteKeptMessage(position);
  text.resize(std::min<std::size_t>(text.size(), 15));
  startLine_ = text;
  s_.message.currentToPart.clear();
  s_.message.currentFromPart.clear();
  s_.message.pageNumber = 1;
  pageOfMessage_ = 1;
  inMessage_ = true;
  s_.message.currentMessageStart = position;
  ++s_.message.readCount;
  if (startsWith(pc::trimLeft(text), "FIRST MESSA")) s_.message.captureReady = true;
  if (!newMessagePage(true)) return Next::kReadingPass;
  return std::nullopt;
}

// Whether the message starting here is kept mail, and whose.
void MessageScreen::noteKeptMessage(std::uint64_t position) {
  s_.message.currentKept = 0;
  s_.message.currentKeptBoard.clear();
  s_.message.currentKeptFields.reset();
  for (const PassOutcome::KeptStart& k : s_.pass.keptStarts)
    if (k.at == position) {
      s_.message.currentKept = k.id;
      s_.message.currentKeptBoard = k.board;
      s_.message.currentKeptFields = k.fields;
    }
}

// A command that cannot be carried out here: the beep, and one line over the text, said.
void MessageScreen::refuse(const std::string& text) {
  machine_.refusalBeep();
  std::string line = " " + text + " ";
  putText(screen_, kNoticeRow, centreColumn(static_cast<int>(line.size())), line, 14, 4);
  sayLines(r_, {pc::lowerAscii(text)});
}

std::optional<Next> MessageScreen::endOfBoardBlock(const std::string& text) {
  phiLines_ = 0;
  inMessage_ = false;
  screen_.printLine(text);
  r_.speech->fixedLine(r_, spokenScreenText(text));  // "#" said as a word
  showSearchSummary(r_);
  return pause();
}

// A Φ line closes a message when one has begun; it is neither shown nor spoken. A
// message that filled its last page exactly has had its pause already.
std::optional<Next> MessageScreen::phiLine() {
  if (phiLines_ >= 1) {
    phiLines_ = 0;
    if (lineCounter_ > 1)
      if (std::optional<Next> leave = pause()) return leave;
  }
  ++phiLines_;
  return std::nullopt;
}

std::optional<Next> MessageScreen::shownLine(const std::string& text, WorkLine kind) {
  if (kind == WorkLine::kHeaderEnd) s_.message.messageShown = true;
  // Speech takes CP437 text, as every other line is.
  r_.speech->messageLine(
      r_, kind == WorkLine::kUtf8Text ? pc::userToCp437(text, pc::Charset::kUtf8) : text);
  if (kind == WorkLine::kMessageStart) {
    // Where the listener is, as the information bar shows it; a message shown again
    // keeps its number.
    if (s_.message.currentMessageStart != numberedStart_) {
      numberedStart_ = s_.message.currentMessageStart;
      number_ = s_.message.readCount;
    }
    if (s_.pass.foundCount > 0 && number_ > 0)
      r_.speech->fixedLine(
          r_, "message " + std::to_string(number_) + " of " + std::to_string(s_.pass.foundCount));
    return std::nullopt;  // shown in the information bar
  }
  return printLine(text, kind);
}

// A line longer than the screen goes on in the rows below it; every row counts toward the
// page, so a page may end between two rows of one line.
std::optional<Next> MessageScreen::printLine(const std::string& text, WorkLine kind) {
  bool utf8 = kind == WorkLine::kUtf8Text;
  std::vector<std::string> rows;
  std::vector<std::vector<pc::ScreenCharacter>> utf8Rows;
  if (utf8) {
    utf8Rows = pc::utf8ScreenRows(text);
    rows.resize(utf8Rows.size());
  } else {
    rows = pc::screenRows(text);
  }
  // A header line longer than the screen (the rest of a very long subject) keeps to one
  // row, cut with a mark; the speech has it whole.
  if (kind == WorkLine::kHeader && rows.size() > 1) {
    rows.resize(1);
    rows[0] = pc::trimRight(rows[0].substr(0, pc::kScreenWidth - 3)) + "...";
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    setLineColour(text, kind);
    if (utf8)
      printCharacters(utf8Rows[i]);
    else
      screen_.printLine(rows[i]);
    screen_.setColor(kText, kTextBackground);
    if (kind == WorkLine::kHeader) announceOwnMail(rows[i]);
    if (++lineCounter_ < kLinesPerPage + 1) continue;
    midLine_ = i + 1 < rows.size();
    shownAgain_ = false;
    std::optional<Next> leave = pause();
    midLine_ = false;
    if (leave || shownAgain_) return leave;  // back at the start, the rest is shown anew
  }
  return std::nullopt;
}

// A row of a UTF-8 line: characters CP437 lacks go into cells of their own.
void MessageScreen::printCharacters(const std::vector<pc::ScreenCharacter>& row) {
  for (const pc::ScreenCharacter& c : row) {
    if (c.unicode == pc::kWideRest) continue;  // printed with its character
    if (c.unicode != 0)
      screen_.printUnicode(c.unicode, c.byte, c.wide);
    else
      screen_.print(std::string_view(reinterpret_cast<const char*>(&c.byte), 1));
  }
  screen_.newLine();
}

void MessageScreen::setLineColour(std::string_view text, WorkLine kind) {
  if (kind == WorkLine::kHeaderEnd)
    screen_.setColor(9, 0);
  else if (kind == WorkLine::kBoard && startsWith(text, kTenBlocks))
    screen_.setForeground(4);
  else
    screen_.setForeground(kText);
}

// The "To:" line of a message addressed to the user announces itself.
void MessageScreen::announceOwnMail(const std::string& text) {
  std::string trimmed = pc::trimLeft(text);
  std::string addressee = trimmed.size() > 4 ? pc::trimRight(trimmed.substr(4, 25)) : "";
  if (!addressee.empty() && addressee == pc::trimBlanks(r_.packet.userName)) machine_.mailTune();
}

// Returns false when, in index mode, the page would begin with the end of the message: the
// browser then picks the next one.
// More of the current message after the lines shown so far.
bool MessageScreen::messageGoesOn() {
  if (midLine_) return true;
  std::uint64_t position = lines_.position();
  if (!lines_.peek()) return false;
  WorkLine kind = s_.pass.workFile.kindAt(position);
  return kind != WorkLine::kMessageStart && kind != WorkLine::kPhi && kind != WorkLine::kBoardEnd;
}

bool MessageScreen::newMessagePage(bool atMessageStart) {
  drawReadingBanner(screen_);
  std::uint64_t nextPosition = lines_.position();
  std::optional<std::string> next = lines_.peek();
  if (!midLine_ && next && s_.pass.workFile.kindAt(nextPosition) == WorkLine::kPhi)
    return !s_.index.indexMode;
  if (!atMessageStart && inMessage_ && messageGoesOn())
    r_.speech->fixedLine(r_, "page " + std::to_string(++pageOfMessage_));
  putText(screen_, 2, 1, pc::repeat(80, 219), kBarBackground, kBarBackground);
  drawInformationBar(atMessageStart);
  screen_.setWindow(3, 24);
  screen_.setColor(kText, kTextBackground);
  screen_.clear();
  return true;
}

void MessageScreen::drawInformationBar(bool atMessageStart) {
  auto bar = [&](int col, const std::string& text) {
    putText(screen_, 2, col, text, kBarColour, kBarBackground);
  };
  if (atMessageStart) {
    bar(1, pc::trimLeft(startLine_.substr(0, 15)));
    bar(25, "Total Messages:" + pc::numberText(s_.pass.totalMessageCount));
  } else {
    bar(3, pc::trimBlanks(s_.message.currentToPart).substr(0, 27));
    bar(32, s_.message.currentFromPart.substr(0, 27));
  }
  if (s_.message.pageNumber > 1)
    bar(53, "                PAGE: " + pc::numberText(s_.message.pageNumber));
  else if (s_.message.readCount > 0)
    bar(53, "Search Tot:" + pc::numberText(s_.pass.foundCount) +
                " Read:" + pc::numberText(s_.message.readCount));
}

// The mode indicators stand in the text's own rows: they go only where the page left
// the cells blank, so they never cover a character of the message.
void MessageScreen::drawIndicators() {
  auto indicate = [&](int row, int col, std::string_view word) {
    std::string there = screen_.text(row, col, static_cast<int>(word.size()));
    if (pc::isBlank(there) || there == word)
      putText(screen_, row, col, std::string(word), kIndicatorColour, kIndicatorBackground);
  };
  indicate(3, 75, s_.message.headerMode == HeaderMode::kSilent ? "Silent" : "Spoken");
  if (s_.message.automaticCycle) indicate(4, 76, "Auto");
}

// Nothing: reading goes on (a new page drawn, or the message started again). A value:
// the screen is left for it.
std::optional<Next> MessageScreen::pause() {
  screen_.setWindow(3, 24);
  screen_.setForeground(7);
  printCentred(screen_, 23, "> Press Any Key To Skip <");
  drawIndicators();
  screen_.setColor(7, 1);
  lineCounter_ = 1;
  ++s_.message.pageNumber;
  s_.pendingCommand = Pending::kMainMenu;
  // Whether the message goes on is heard at the end of its page, not only seen.
  if (inMessage_ && messageGoesOn())
    r_.speech->fixedLine(r_, "more follows");
  else if (inMessage_ && pageOfMessage_ > 1)
    r_.speech->fixedLine(r_, "last page");
  r_.speech->speakPage(r_);
  long noted = wholeSeconds(machine_);
  putText(screen_, 23, 1, kCommandBarTop, 0, 7);
  putText(screen_, 24, 1, kCommandBarBottom, 0, 7);
  drawIndicators();
  screen_.setColor(kText, kTextBackground);
  // The pause line has become the bar of keys: the cursor starts it, as it starts a menu.
  screen_.locate(23, 1);
  for (;;) {
    // The input is waited on alone, up to the automatic cycle's next page when it is on.
    long passed = wholeSeconds(machine_) - noted;
    if (passed < 0) passed += kSecondsPerDay;  // midnight came in between
    double cycleLeft = kAutomaticCycleSeconds - static_cast<double>(passed);
    std::string key = s_.message.automaticCycle ? machine_.keyWithin(std::max(cycleLeft, 0.0))
                                                : machine_.waitKey();
    PauseStep step = react(key);
    if (step.kind == PauseStep::kStay && key.empty() && s_.message.automaticCycle && cycleLeft <= 0)
      step.kind = PauseStep::kGoOn;
    if (step.kind != PauseStep::kStay) return carryOut(step);
  }
}

PauseStep MessageScreen::react(const std::string& key) {
  if (key == std::string(1, pc::kEnter)) return {PauseStep::kGoOn};
  if (pc::isSpecial(key, pc::scan::kF1)) return print();
  char c = pc::upperKey(key);
  for (const PauseKey& k : kPauseKeys)
    if (k.key == c) return (this->*k.command)();
  if (!key.empty()) refuseKey(machine_, s_.keyRefusalTold);
  return {};
}

std::optional<Next> MessageScreen::carryOut(const PauseStep& step) {
  switch (step.kind) {
    case PauseStep::kGoOn:
      if (!newMessagePage(false)) return Next::kReadingPass;
      return std::nullopt;
    case PauseStep::kShowAgain:
      showAgain();
      return std::nullopt;
    case PauseStep::kLeave:
      s_.index.indexBy = IndexBy::kNone;
      s_.index.indexMode = false;
      return step.next;
    case PauseStep::kStay:
      break;
  }
  return std::nullopt;
}

// After the help screen the current message is shown again from its first line. The
// line counter starts at 1, as on every page, so its first page keeps its full length.
void MessageScreen::showAgain() {
  shownAgain_ = true;
  s_.message.pageNumber = 0;
  lineCounter_ = 1;
  s_.pendingCommand = Pending::kMainMenu;
  clearReadingScreen(screen_);
  lines_.seek(s_.message.currentMessageStart);
}

PauseStep MessageScreen::automaticCycle() {
  askAutomaticCycle(r_);
  return {PauseStep::kGoOn};
}

PauseStep MessageScreen::ansiView() {
  if (!s_.message.messageShown || !r_.screens.ansiView) return {};
  r_.screens.ansiView(r_);
  return {PauseStep::kGoOn};
}

PauseStep MessageScreen::quit() {
  closingSequence(r_, &r_.packet, s_.replies.repliesWritten);
}

PauseStep MessageScreen::replyIndex() {
  if (!r_.screens.replyIndex) return {};
  r_.screens.replyIndex(r_);
  return {PauseStep::kLeave, Next::kDispatcher};
}

PauseStep MessageScreen::reply() {
  if (!s_.message.messageShown || !r_.screens.replyToMessage) return {};
  // An answer goes into the reply packet of the message's own board, which only its
  // packet's opening gives.
  if (s_.message.currentKept != 0 && s_.message.currentKeptBoard != r_.packet.boardId) {
    refuse("KEPT MAIL OF " + s_.message.currentKeptBoard + ": OPEN ITS PACKET TO ANSWER");
    return {};
  }
  r_.screens.replyToMessage(r_);
  return {PauseStep::kGoOn};
}

// The vote's questions take the rows of the command bar, which then comes back.
PauseStep MessageScreen::vote() {
  if (!s_.message.messageShown || !r_.screens.castVote) return {};
  // A vote names a message of the open packet; kept mail is only read here.
  if (s_.message.currentKept != 0) {
    refuse("KEPT MAIL IS VOTED ON FROM ITS OWN PACKET");
    return {};
  }
  r_.screens.castVote(r_);
  drawCommandBar(screen_);
  drawIndicators();
  screen_.setColor(kText, kTextBackground);
  screen_.locate(23, 1);
  return {};
}

PauseStep MessageScreen::capture() {
  if (!s_.message.captureReady || !r_.screens.capture) return {};
  r_.screens.capture(r_);
  return leaveWith(Pending::kMainMenu);
}

PauseStep MessageScreen::mainMenu() {
  return leaveWith(Pending::kMainMenu);
}

PauseStep MessageScreen::help() {
  if (!r_.screens.helpScreen) return {};
  r_.screens.helpScreen(r_, CalledFrom::kMessage);
  return {PauseStep::kShowAgain};
}

PauseStep MessageScreen::attachments() {
  if (!r_.screens.filesCommand) return {};
  r_.screens.filesCommand(r_, FileScreen::kAttachments, CalledFrom::kMessage);
  return {PauseStep::kGoOn};
}

PauseStep MessageScreen::conferenceChoice() {
  return leaveWith(Pending::kConferenceChoice);
}

PauseStep MessageScreen::nameSearch() {
  return leaveWith(Pending::kNameSearch);
}

PauseStep MessageScreen::voice() {
  if (r_.silent || !r_.screens.voiceSettings) return {};
  runVoiceSettings(r_);
  newMessagePage(false);
  return {};  // the pause goes on, without its command bar
}

PauseStep MessageScreen::print() {
  if (!r_.screens.printMessage) return {};
  r_.screens.printMessage(r_);
  return {};
}

namespace {

// Waits for one of `keys` (capitals, either case taken) or Esc (nothing).
std::optional<char> chooseKey(pc::Machine& machine, std::string_view keys) {
  for (;;) {
    std::string key = machine.waitKey();
    if (key == "\x1b") return std::nullopt;
    if (key.size() != 1) continue;
    char c = pc::upperAscii(key[0]);
    if (keys.find(c) != std::string_view::npos) return c;
  }
}

}  // namespace

// "K": the sender, the subject or the thread of this message hidden or watched from the
// next opening on.
PauseStep MessageScreen::filterChoice() {
  if (!s_.message.messageShown) return {};
  std::optional<CurrentMessage> current = currentMessage(r_);
  if (!current) return {};
  auto ask = [&](const std::vector<Piece>& pieces, const std::string& said) {
    putText(screen_, kNoticeRow, 1, std::string(80, ' '), kText, kTextBackground);
    printCentred(screen_, kNoticeRow, pieces);
    sayLines(r_, {said});
  };
  screen_.setColor(0, 7);
  ask({{" Filter: (", 0}, {"H", 4}, {")ide Or (", 0}, {"W", 4}, {")atch This Message's... ", 0}},
      "filter: hide or watch this message's sender, subject or thread? h or w, escape to cancel");
  std::optional<char> action = chooseKey(machine_, "HW");
  std::optional<char> field;
  if (action) {
    ask({{" (", 0},
         {"S", 4},
         {")ender, S(", 0},
         {"U", 4},
         {")bject Or (", 0},
         {"T", 4},
         {")hread? ", 0}},
        "sender, subject or thread? s, u or t");
    field = chooseKey(machine_, "SUT");
  }
  screen_.setColor(kText, kTextBackground);
  putText(screen_, kNoticeRow, 1, std::string(80, ' '), kText, kTextBackground);
  if (!field) return {};
  FullHeader full = fullHeaderOf(current->header, current->fields);
  std::string from = full.from.empty() ? pc::trimBlanks(current->header.from) : full.from;
  std::string subject =
      full.subject.empty() ? pc::trimBlanks(current->header.subject) : full.subject;
  mailstore::Filter filter;
  filter.action = *action == 'H' ? mailstore::FilterAction::kHide : mailstore::FilterAction::kWatch;
  filter.field = *field == 'S'   ? mailstore::FilterField::kSender
                 : *field == 'U' ? mailstore::FilterField::kSubject
                                 : mailstore::FilterField::kThread;
  filter.value = *field == 'S' ? from : subject;
  std::string file = mailstore::filterFile();
  if (file.empty()) {
    refuse("NO DATA FOLDER FOR YOUR FILTERS");
    return {};
  }
  mailstore::addFilter(file, filter);
  std::string what = *field == 'S'   ? pc::upperAscii(from)
                     : *field == 'U' ? "THIS SUBJECT"
                                     : "THIS THREAD";
  std::string line =
      " " + what + (*action == 'H' ? " HIDDEN" : " WATCHED") + " FROM THE NEXT OPENING ON ";
  putText(screen_, kNoticeRow, centreColumn(static_cast<int>(line.size())), line, 14, 4);
  sayLines(r_, {pc::lowerAscii(pc::trimBlanks(line))});
  return {};
}

PauseStep MessageScreen::answeredMessage() {
  if (!s_.message.messageShown || !r_.screens.answeredMessage) return {};
  return afterFinding(r_.screens.answeredMessage(r_));
}

PauseStep MessageScreen::answers() {
  if (!s_.message.messageShown || !r_.screens.answersList) return {};
  return afterFinding(r_.screens.answersList(r_));
}

PauseStep MessageScreen::textSearch() {
  if (!r_.screens.textSearch) return {};
  return afterFinding(r_.screens.textSearch(r_, CalledFrom::kMessage));
}

PauseStep MessageScreen::repeatPage() {
  r_.speech->repeatPage(r_);
  return {};
}

// The rest of the message is passed over up to its closing line, where reading goes on
// as at its end; at a message's start already, that is where it goes on.
PauseStep MessageScreen::nextMessage() {
  for (;;) {
    std::uint64_t position = lines_.position();
    if (!lines_.peek()) break;
    WorkLine kind = s_.pass.workFile.kindAt(position);
    if (kind == WorkLine::kPhi || kind == WorkLine::kMessageStart) break;
    lines_.next();
  }
  shownAgain_ = true;  // the rest of a line the page ended in is not shown either
  return {PauseStep::kGoOn};
}

PauseStep MessageScreen::faster() {
  return changeSpeed(1);
}

PauseStep MessageScreen::slower() {
  return changeSpeed(-1);
}

PauseStep MessageScreen::changeSpeed(int step) {
  char speed = stepVoiceSpeed(step, voiceUse(r_));
  machine_.say(std::string("speed ") + speed);
  return {};
}

PauseStep MessageScreen::afterFinding(Found found) {
  switch (found.result) {
    case FindResult::kReadPicked:
      s_.selection.pick(std::move(found.pickedBlocks), std::move(found.pickedKept));
      return leaveWith(Pending::kReadPicked);
    case FindResult::kBackToMessage:
      return {PauseStep::kShowAgain};
    case FindResult::kStayed:
      break;
  }
  return {};
}

PauseStep MessageScreen::leaveWith(Pending pendingCommand) {
  s_.pendingCommand = pendingCommand;
  return {PauseStep::kLeave, Next::kDispatcher};
}

}  // namespace

Next messageScreen(Reader& reader) {
  return MessageScreen(reader).run();
}

void askAutomaticCycle(Reader& reader) {
  reader.state.message.automaticCycle =
      automaticCyclePrompt(reader.machine, reader.config.autoCycleSetting);
  reader.state.pendingCommand = Pending::kGoOn;
}

void drawCommandBar(pc::Screen& screen) {
  putText(screen, 23, 1, kCommandBarTop, 0, 7);
  putText(screen, 24, 1, kCommandBarBottom, 0, 7);
}

void runVoiceSettings(Reader& reader) {
  if (!reader.screens.voiceSettings) return;
  reader.speech->closeTalkFile(reader);
  reader.screens.voiceSettings(reader);
  pc::Screen& screen = reader.machine.screen();
  drawReadingBanner(screen);
  clearReadingScreen(screen);
  reader.state.pendingCommand = Pending::kMainMenu;
  reader.speech->reopenTalkFile(reader);
}

}  // namespace reader
