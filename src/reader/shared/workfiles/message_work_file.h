// messages.txt: the formatted text of the messages a reading pass collects, which the
// message screen shows and reads back. Lines end in CR LF; the board block comes first
// in a run's first pass, then each message between lines of Φ.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pc/text/text_buffer.h"
#include "qwk/control.h"
#include "qwk/headers_dat.h"
#include "qwk/message_file.h"
#include "qwk/voting_dat.h"
#include "reader/shared/workfiles/full_header.h"

namespace reader {

inline constexpr const char* kMessageWorkFile = "messages.txt";
// The kept messages of a pass, taken from the archive of kept mail and laid out as a
// packet's message file, so the entries are written as the packet's are.
inline constexpr const char* kKeptMessageFile = "keptmail.dat";

// The line put before the text of a kept message ("Kept mail from BOARD, packet of DATE")
// and of one the user's filters watch.
inline constexpr std::string_view kKeptNote = "Kept mail from";
inline constexpr std::string_view kWatchedNote = "* Watched by your filters *";

// The board block: a line of █ and the board information of CONTROL.DAT.
std::string boardBlockText(const qwk::BoardInfo& board);

// Where the parts of a message's entry begin, counted from the entry's start.
struct EntryPlaces {
  std::size_t start = 0;      // "FIRST MESSAGE " or "NEW MESSAGE   "
  std::size_t headerEnd = 0;  // the line of ∞
  std::size_t text = 0;       // the message's text
  std::size_t end = 0;        // the closing Φ line
  bool utf8 = false;          // the text is UTF-8, as its board sent it
};

// One message: the Φ line before the first of a pass, "FIRST MESSAGE " or "NEW MESSAGE   "
// with its header block, the header lines, a line of ∞, the text and the closing Φ line.
// `fields`, the message's HEADERS.DAT section, gives the whole names and subject and says
// whether the text is UTF-8 (the header lines are then decoded into CP437, the text kept
// in UTF-8).
std::string messageEntryText(qwk::MessageFile& file, const qwk::Message& message,
                             std::string_view conferenceName, bool firstOfPass,
                             const qwk::HeaderFields* fields = nullptr);
// The same, appended to `out`; `places` (when given) gets where its parts begin, counted
// from where the entry begins in `out`.
// `votes`, the up- and down-votes the packet's ballots cast on it, gives a line of the
// header ("     Votes: +3 / -1") when there are any; with `allVotes`, those of every
// ballot kept, the line tells both ("     Votes: +3 / -1 in this packet, +5 / -2 in all
// your mail"), as a poll's tally does.
void appendMessageEntry(pc::TextBuffer& out, qwk::MessageFile& file, const qwk::Message& message,
                        std::string_view conferenceName, bool firstOfPass,
                        EntryPlaces* places = nullptr, const qwk::HeaderFields* fields = nullptr,
                        qwk::UpDown votes = {}, std::optional<qwk::UpDown> allVotes = std::nullopt);

// A poll as a message of its own kind: its header (the question as the subject, its
// author as FROM), then its text: the question, the answers numbered from 1, how many it
// may pick, and the tally of this packet's ballots ("in this packet: Yes 8, No 14"); with
// `allMail`, also the tally of every ballot kept ("in all your mail: Yes 20, No 31").
void appendPollEntry(pc::TextBuffer& out, const qwk::Message& message,
                     std::string_view conferenceName, bool firstOfPass, EntryPlaces* places,
                     const qwk::Poll& poll, const std::vector<long long>& counts,
                     const std::vector<long long>* allMail = nullptr);
// The poll's text alone, CP437 lines ended CR LF.
std::string pollText(const qwk::Poll& poll, const std::vector<long long>& counts,
                     const std::vector<long long>* allMail = nullptr);

// The text of a message its section marks UTF-8 (lines ended by LF), its lines ended CR LF
// and still UTF-8: the message screen shows characters CP437 lacks as they are.
std::string utf8MessageLines(qwk::MessageFile& file, const qwk::Message& message);
// The same decoded into CP437: look-alikes for what the code page lacks.
std::string utf8MessageText(qwk::MessageFile& file, const qwk::Message& message);

// The header lines alone (from "FIRST MESSAGE " to the subject), for tests and reuse.
std::string messageHeaderText(const qwk::Message& message, std::string_view conferenceName,
                              bool firstOfPass, const FullHeader& full = {});
void appendMessageHeader(pc::TextBuffer& out, const qwk::Message& message,
                         std::string_view conferenceName, bool firstOfPass,
                         const FullHeader& full = {});

}  // namespace reader
