/*
 * Lists the board's conferences and lets the user ask for subscription changes, which go out with
 * the replies. load() picks one of two ways: with TOREADER.EXT present, changes live in an areas
 * file beside the replies; otherwise they are ADD and DROP messages in the reply file, addressed
 * to the control name from DOOR.ID. Either way rows_ holds the wanted changes, browse() edits them
 * in memory, and save() writes them once the user leaves. The flag qwke_, set by load(), sends
 * save() down the same way.
 */
#include "reader/mainmenu/subscriptions.h"

#include <algorithm>
#include <unordered_map>

#include "pc/files/files.h"
#include "pc/terminal/keys.h"
#include "pc/text/ascii_text.h"
#include "pc/text/cp437.h"
#include "pc/text/numbers.h"
#include "qwk/control.h"
#include "qwk/message_file.h"
#include "qwk/reply_block.h"
#include "qwk/reply_file.h"
#include "qwk/reply_headers.h"
#include "reader/shared/state/reader.h"
#include "reader/shared/widgets/centre.h"
#include "reader/shared/widgets/screen_frame.h"
#include "reader/shared/widgets/screen_text.h"
#include "reader/shared/workfiles/index_files.h"
#include "reader/shared/workfiles/work_directory.h"

namespace reader {

using pc::operator""_cp;

namespace {

constexpr int kHeadingRow = 12;
constexpr int kFirstRow = 13, kLastRow = 22;
constexpr int kPerPage = kLastRow - kFirstRow + 1;
constexpr int kKeyRow = 23;
constexpr int kLine = 8, kLineBackground = 7;
constexpr int kHighlight = 0, kHighlightBackground = 11;
constexpr double kNoticeSeconds = 2;
constexpr const char* kHeading =
    " CONF  NAME                        NOW          WHEN SENT     ABOUT IT";

std::string conferenceText(long long n) {
  return std::to_string(n);
}

// An empty optional means the packet does not tell the present state, so the column stays blank
// rather than saying "not".
std::string nowWords(const SubscriptionRow& row) {
  if (!row.subscribed) return "";
  return *row.subscribed ? "subscribed" : "not";
}

std::string changeWords(const std::optional<bool>& change) {
  if (!change) return "";
  return *change ? "subscribe" : "unsubscribe";
}

std::string rowText(const SubscriptionRow& row) {
  std::string number = conferenceText(row.conference);
  // Ends the number at column 6: "12" gets four blanks before it. The inner min keeps the unsigned
  // subtraction from wrapping when a number has more than six digits, and the max still leaves one
  // blank then.
  std::string text =
      std::string(std::max<std::size_t>(1, 6 - std::min<std::size_t>(6, number.size())), ' ') +
      number + " ";
  // The widths follow kHeading: the name starts at column 8, the present state at 36, the change
  // at 49 and the flags at 63. A change to one needs the same change in the other.
  text += qwk::fitField(row.name, 27) + " ";
  text += qwk::fitField(nowWords(row), 12) + " ";
  text += qwk::fitField(changeWords(row.change), 13) + " ";
  text += row.flags;
  return qwk::fitField(text, pc::Screen::kCols);
}

// Parts that are blank on the screen are left out of the speech.
std::string spokenRow(const SubscriptionRow& row) {
  std::string spoken = "conference " + conferenceText(row.conference);
  if (!row.name.empty()) spoken += ", " + row.name;
  if (row.subscribed) spoken += *row.subscribed ? ", subscribed" : ", not subscribed";
  if (!row.flags.empty()) spoken += ", " + row.flags;
  if (row.change) spoken += ". When sent: " + changeWords(row.change);
  return spoken;
}

class Subscriptions {
 public:
  // It changes only the packet's reply file (its next block) and what the replies came to.
  Subscriptions(const Reader& reader, Packet& packet, ReplyOutcome& outcome)
      : reader_(reader),
        packet_(packet),
        outcome_(outcome),
        machine_(reader.machine),
        screen_(reader.machine.screen()) {}

  void run() {
    drawTitleBanner(machine_);
    putText(screen_, 11, 2, "SUBSCRIPTIONS", 15, 1);
    // False means that the packet offers neither way to subscribe. A packet that does offer one
    // but lists no conferences gets the other notice, so browse() can count on at least one row.
    if (!load()) {
      notice(
          "This board takes no subscriptions offline: its packet has neither "
          "TOREADER.EXT nor control names in DOOR.ID.");
      return;
    }
    if (rows_.empty()) return notice("The board offers no conferences to subscribe to.");
    machine_.say("Subscriptions. " + std::to_string(rows_.size()) +
                 " conferences. Space subscribes or unsubscribes, Q leaves; changes go with the "
                 "reply packet.");
    listPage(0);
    browse();
    save();
  }

 private:
  std::string names(long long conference) const {
    auto it = names_.find(conference);
    return it == names_.end() ? std::string() : it->second;
  }

  bool load() {
    const Packet& packet = reader_.packet;
    // try_emplace keeps the first name when a conference number comes twice, the same choice
    // orderedNames() makes.
    for (const qwk::Conference& c :
         qwk::readConferences(pc::files::resolve(workPath(kControlFile))).conferences)
      names_.try_emplace(c.number, c.name);
    std::string toReader = workPath("TOREADER.EXT");
    qwke_ = pc::files::exists(toReader);
    if (qwke_) {
      // Changes saved earlier are read back, so the rows open with what is already waiting to be
      // sent.
      std::string areasFile = qwk::replyAreasName(packet.replyFile);
      std::vector<qwk::AreaChange> changes;
      if (pc::files::exists(areasFile))
        changes = qwk::readToDoor(pc::files::readAll(pc::files::resolve(areasFile)));
      for (const qwk::OfferedArea& a :
           qwk::readOfferedAreas(pc::files::readAll(pc::files::resolve(toReader)))) {
        SubscriptionRow row{a.conference, names(a.conference), a.subscribed(),
                            a.forced(),   a.described(),       std::nullopt};
        // There is no break, so the last change listed for a conference counts.
        for (const qwk::AreaChange& c : changes)
          if (c.conference == a.conference) row.change = c.subscribe;
        rows_.push_back(row);
      }
      return true;
    }
    std::string doorId = workPath("DOOR.ID");
    if (!pc::files::exists(doorId)) return false;
    door_ = qwk::readDoorId(pc::files::readAll(pc::files::resolve(doorId)));
    if (!door_.takesSubscriptions()) return false;
    std::unordered_map<long long, bool> stored = storedControlMessages();
    // The rows come from orderedNames() and not from names_, because an unordered map would lose
    // the order of the control file.
    for (const auto& [number, name] : orderedNames()) {
      if (number == 0) continue;  // the mail conference is always there
      // This way the present state is unknown, so subscribed stays empty and toggledSubscription()
      // goes by the change alone.
      SubscriptionRow row{number, name, std::nullopt, false, "", std::nullopt};
      if (auto it = stored.find(number); it != stored.end()) row.change = it->second;
      rows_.push_back(row);
    }
    return true;
  }

  std::vector<std::pair<long long, std::string>> orderedNames() const {
    std::vector<std::pair<long long, std::string>> out;
    for (const qwk::Conference& c :
         qwk::readConferences(pc::files::resolve(workPath(kControlFile))).conferences)
      if (std::none_of(out.begin(), out.end(), [&](auto& p) { return p.first == c.number; }))
        out.emplace_back(c.number, c.name);
    return out;
  }

  // The caller must pass subscribe empty, since the result is whether it holds a value at the end.
  // A message to the control name with another subject gives false, and so is left alone when
  // changes are saved.
  bool isControlMessage(const qwk::Header& h, std::optional<bool>& subscribe) const {
    if (!pc::equalsIgnoringCase(pc::trimBlanks(h.to), door_.controlName)) return false;
    std::string command = pc::trimBlanks(h.subject);
    if (pc::equalsIgnoringCase(command, "ADD")) subscribe = true;
    if (pc::equalsIgnoringCase(command, "DROP")) subscribe = false;
    return subscribe.has_value();
  }

  // The control messages the reply file holds, the last for a conference counting.
  std::unordered_map<long long, bool> storedControlMessages() const {
    std::unordered_map<long long, bool> stored;
    qwk::ReplyFile replies(reader_.packet.replyFile);
    if (!replies.exists()) return stored;
    for (const qwk::StoredReply& r : replies.replies()) {
      std::optional<bool> subscribe;
      // In a reply the header's number field carries the conference. Assigning through [] lets a
      // later message replace an earlier one.
      if (isControlMessage(r.header, subscribe))
        stored[pc::numericValue(r.header.number)] = *subscribe;
    }
    return stored;
  }

  void notice(const std::string& text) {
    screen_.setColor(0, 7);
    screen_.setWindow(12, kWorkAreaBottom);
    screen_.clear();
    screen_.setWindow(1, 25);
    screen_.setForeground(4);
    std::vector<std::string> rows = {text};
    if (text.size() > 78) {
      // The search starts at index 78, so a blank right after 78 characters still allows a full
      // first row. The notice about TOREADER.EXT breaks exactly there, after that file name.
      std::size_t cut = text.rfind(' ', 78);
      rows = {text.substr(0, cut), text.substr(cut + 1)};
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
      printCentred(screen_, 17 + static_cast<int>(i), rows[i]);
    machine_.say(text);
    machine_.pause(kNoticeSeconds);
  }

  void listPage(int first) {
    first_ = first;
    putText(screen_, kHeadingRow, 1, qwk::fitField(kHeading, pc::Screen::kCols), 14, 4);
    int last = std::min<int>(first + kPerPage, static_cast<int>(rows_.size()));
    for (int row = kFirstRow; row <= kLastRow; ++row) {
      int i = first + row - kFirstRow;
      // Places past the last entry are filled with blanks, which wipes what a longer page left
      // there.
      putText(screen_, row, 1, i < last ? rowText(rows_[i]) : std::string(80, ' '), kLine,
              kLineBackground);
    }
    putText(screen_, kKeyRow, 1,
            qwk::fitField("   <Space> Subscribe/Unsubscribe ■ <Arrows> <PgUp> <PgDn> Move ■ "
                          "<Q>uit"_cp,
                          pc::Screen::kCols),
            0, 7);
    highlight(0);
  }

  void highlight(int offset) {
    // Takes the colour off the old row if there is one on this page. The test has no lower bound,
    // so current_ must be -1 or at least first_ when this is called.
    if (current_ >= 0 && current_ - first_ < kPerPage)
      recolour(screen_, kFirstRow + current_ - first_, 1, pc::Screen::kCols, kLine,
               kLineBackground);
    current_ = first_ + offset;
    int row = kFirstRow + offset;
    recolour(screen_, row, 1, pc::Screen::kCols, kHighlight, kHighlightBackground);
    screen_.locate(row, 1);
    machine_.say(spokenRow(rows_[current_]));
  }

  void moveTo(int index) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return machine_.refusalBeep();
    if (index < first_ || index >= first_ + kPerPage) {
      // Without this, going from index 9 to 10 would have highlight() work out 9 - 10 = -1 for the
      // old row and recolour row 12, the heading.
      current_ = -1;
      // Pages start at multiples of ten: index 27 opens the page from 20, and the highlight then
      // moves down 7 rows. For index 20 listPage() has already highlighted the right row.
      listPage(index / kPerPage * kPerPage);
      if (index != first_) highlight(index - first_);
      return;
    }
    highlight(index - first_);
  }

  void toggle() {
    SubscriptionRow& row = rows_[current_];
    // The decision is made apart from the screen, and a refusal leaves the row as it was.
    Toggled t = toggledSubscription(row);
    if (t.refused) {
      machine_.refusalBeep();
      machine_.say("Conference " + conferenceText(row.conference) +
                   " is forced: the board keeps you in it.");
      return;
    }
    row.change = t.change;
    // Stays set even when a second press takes the change back. The save functions then find
    // nothing to ask for, or nothing that differs.
    changed_ = true;
    putText(screen_, kFirstRow + current_ - first_, 1, rowText(row), kHighlight,
            kHighlightBackground);
    machine_.say(row.change ? "When sent: " + changeWords(row.change) : "No change");
  }

  void browse() {
    for (;;) {
      std::string key = machine_.waitKey();
      char c = pc::upperKey(key);
      if (pc::leaves(c, 'Q')) return;
      if (c == ' ') {
        toggle();
      } else if (pc::isSpecial(key, pc::scan::kUp)) {
        moveTo(current_ - 1);
      } else if (pc::isSpecial(key, pc::scan::kDown)) {
        moveTo(current_ + 1);
      } else if (pc::isSpecial(key, pc::scan::kPgDn)) {
        // Paging is held to the ends of the list, so it does not beep as the arrows do. With 23
        // rows, PgDn from index 17 goes to 22, not 27.
        moveTo(std::min<int>(current_ + kPerPage, static_cast<int>(rows_.size()) - 1));
      } else if (pc::isSpecial(key, pc::scan::kPgUp)) {
        moveTo(std::max(current_ - kPerPage, 0));
      }
    }
  }

  void save() {
    if (!changed_) return;
    if (qwke_)
      saveAreaChanges();
    else
      saveControlMessages();
    outcome_.repliesWritten = true;
  }

  void saveAreaChanges() {
    std::vector<qwk::AreaChange> changes;
    for (const SubscriptionRow& row : rows_)
      if (row.change) changes.push_back({row.conference, *row.change});
    std::string path = qwk::replyAreasName(reader_.packet.replyFile);
    // The file is built anew from the rows. When no change is left it is removed, so that an old
    // request does not go out with the replies.
    if (changes.empty())
      pc::files::removeFile(pc::files::resolve(path));
    else
      pc::files::writeAll(path, qwk::toDoorText(changes));
  }

  // Each conference's control messages as the rows now want them: those no longer
  // wanted taken out, a new one for a change not yet stored.
  void saveControlMessages() {
    Packet& packet = packet_;
    qwk::ReplyFile replies(packet.replyFile);
    replies.nameBoard(packet.boardId);
    // The stored state is read once, before the loop changes the file. That is enough because
    // orderedNames() gives each conference a single row.
    std::unordered_map<long long, bool> stored = storedControlMessages();
    for (const SubscriptionRow& row : rows_) {
      auto it = stored.find(row.conference);
      std::optional<bool> now;
      if (it != stored.end()) now = it->second;
      // Two empty optionals are equal too, so a row with nothing stored and nothing wanted is
      // skipped. A stored DROP where ADD is now wanted differs: the old message goes and a new one
      // is appended.
      if (now == row.change) continue;
      removeControlMessages(replies, row.conference);
      if (row.change) appendControlMessage(replies, row.conference, *row.change);
    }
    // Removals and appends both move the end of the reply file, so the packet's next block is
    // taken after the last of them.
    packet.nextReplyBlock = replies.nextBlock();
  }

  void removeControlMessages(const qwk::ReplyFile& replies, long long conference) {
    // Each removal ends the scan and the replies are read again, so a StoredReply found before a
    // removal is not used after it. The loop stops when a whole scan finds nothing, which also
    // clears out several messages for one conference.
    for (bool found = true; found;) {
      found = false;
      for (const qwk::StoredReply& r : replies.replies()) {
        std::optional<bool> subscribe;
        if (isControlMessage(r.header, subscribe) &&
            pc::numericValue(r.header.number) == conference) {
          replies.remove(r, reader_.packet.boardId);
          found = true;
          break;
        }
      }
    }
  }

  void appendControlMessage(const qwk::ReplyFile& replies, long long conference, bool subscribe) {
    pc::Clock& clock = machine_.clock();
    pc::CalendarDate d = clock.today();
    qwk::ReplyFields fields;
    fields.conference = std::to_string(conference);
    fields.to = door_.controlName;
    fields.from = reader_.packet.userName;
    fields.subject = subscribe ? "ADD" : "DROP";
    qwk::ReplyAppend out(replies);
    // The message is two blocks, this header and one block of text holding the same word as the
    // subject. The header is made before anything is appended, so nextBlock() still names the
    // place where it will go.
    std::string header = qwk::replyHeaderBlock(
        fields, std::nullopt, true, 2, static_cast<std::uint16_t>(out.nextBlock()),
        qwk::headerStamp(d.year, d.month, d.day, clock.secondsSinceMidnight()));
    try {
      out.append(header);
      qwk::BlockCutter text;
      text.addLine(fields.subject);
      if (std::optional<std::string> block = text.lastBlock()) out.append(*block);
    } catch (const pc::FileError&) {
      // A failed write could leave a header without its text, so what was appended is taken back
      // before the error goes on to the caller.
      out.takeBack();
      throw;
    }
  }

  const Reader& reader_;
  // The same object as reader_.packet, held a second time because reader_ is const and saving has
  // to update the next reply block.
  Packet& packet_;
  ReplyOutcome& outcome_;
  pc::Machine& machine_;
  pc::Screen& screen_;
  std::unordered_map<long long, std::string> names_;
  std::vector<SubscriptionRow> rows_;
  bool qwke_ = false;
  qwk::DoorId door_;
  int first_ = 0;
  // The index in rows_ of the highlighted row, counted over the whole list and not the page; -1
  // while nothing is highlighted.
  int current_ = -1;
  bool changed_ = false;
};

}  // namespace

// With a known state the key flips what is wanted: a subscribed row goes to unsubscribe, then back
// to no change. With an unknown state it cycles through three: no change, subscribe, unsubscribe,
// and no change again.
Toggled toggledSubscription(const SubscriptionRow& row) {
  if (row.subscribed) {
    bool wanted = !(row.change ? *row.change : *row.subscribed);
    // A forced conference refuses to be left, but a stored request to leave it can still be taken
    // back, since wanted is then true.
    if (!wanted && row.forced) return {true, row.change};
    // Asking for what already is means no change.
    return {false, wanted == *row.subscribed ? std::nullopt : std::optional<bool>(wanted)};
  }
  if (!row.change) return {false, true};
  if (*row.change) return {false, false};
  return {false, std::nullopt};
}

// Returns when the user leaves or after a notice. A file error while saving is not caught here and
// passes to the caller.
void subscriptionsScreen(Reader& reader) {
  Subscriptions(reader, reader.packet, reader.state.replies).run();
}

}  // namespace reader
