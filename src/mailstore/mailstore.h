// The archive of kept mail: every packet opened leaves its messages in one database in
// the user's data folder, kept once however often they come, so mail can be searched and
// threads followed after the packet that brought them is gone. The user's filters (who
// and what to hide or watch) are kept beside it. This is the reader's one way in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pc/programs/apart.h"
#include "qwk/header.h"
#include "qwk/headers_dat.h"
#include "qwk/voting_dat.h"

namespace mailstore {

// $XDG_DATA_HOME/zoravel (else ~/.local/share/zoravel); "" when neither says where.
std::string dataFolder();
// The archive's file in it; "" when there is no data folder.
std::string archiveFile();
// Whether the archive can be kept here: false when SQLite is not installed. Asked without
// loading SQLite, which only opening the archive does.
bool archiveAvailable();

// An unpacked packet as the archive takes it in.
struct PacketSource {
  std::string folder;      // holding MESSAGES.DAT, and HEADERS.DAT where the board sends it
  std::string boardId;     // the board's ID from CONTROL.DAT
  std::string packetDate;  // the packet's date and time, as packetDateOf gives them
};

// A ballot as the archive keeps it once: by its own Message-ID, else by its board, its
// packet and its place in that packet's VOTING.DAT.
std::string ballotKey(const std::string& board, const std::string& packetDate, std::uint64_t offset,
                      const std::string& messageId);

// The packet's date and time as its CONTROL.DAT line 6 has them ("01-02-2027,10:00:00"),
// blanks trimmed; "" when the folder has none.
std::string packetDateOf(const std::string& folder);

struct FillResult {
  long long added = 0;            // messages new to the archive
  long long kept = 0;             // messages it held already
  bool wholePacketKnown = false;  // the same packet was taken in before: nothing was read
};

// A message as kept: its header block and its text blocks as the packet stored them, the
// fields of its HEADERS.DAT section, and where it came from.
struct KeptMessage {
  long long id = 0;
  std::string board;
  std::string packetDate;
  std::string headerBlock;  // 128 bytes
  std::string text;         // the text blocks, whole
  std::optional<qwk::HeaderFields> fields;
  qwk::Header header() const { return qwk::decodeHeader(headerBlock); }
};

// One message found: enough for a list row.
struct KeptHit {
  long long id = 0;
  std::string board;
  std::string packetDate;
  qwk::Header header;
  std::string subject;  // the whole subject where HEADERS.DAT gave one
};

class Database;

class Archive {
 public:
  // Opens the archive at `path`, making it (and its folder) when missing: the folder only
  // the user may enter, the file only the user may read, neither reached through a link.
  // A pc::FileError when that cannot be.
  explicit Archive(const std::string& path);
  ~Archive();
  Archive(Archive&&) noexcept;
  Archive& operator=(Archive&&) noexcept;

  // Takes in a packet in one transaction: a process killed part way leaves the archive as
  // it was. `progress` hears the count of messages read so far, now and then.
  FillResult addPacket(const PacketSource& source,
                       const std::function<void(long long)>& progress = {});

  // The messages matching `query` by the full-text rules (words, "phrases", AND, OR, NOT,
  // prefix*), letter case and accents aside; newest first, `limit` at a time, each page
  // after the last id of the one before (0 for the first). A query the rules cannot read
  // is taken as one phrase. `query` is UTF-8, as typed.
  std::vector<KeptHit> search(const std::string& query, std::size_t limit, long long after = 0);

  std::optional<KeptMessage> message(long long id);
  // The message the given one answers: by its In-Reply-To id where it has one, else by its
  // reference number within its board and conference.
  std::optional<KeptHit> answered(const std::string& board, long long conference,
                                  long long reference, const std::string& inReplyTo);
  // The direct answers to a message, oldest first.
  std::vector<KeptHit> answersTo(const std::string& board, long long conference, long long number,
                                 const std::string& messageId);
  // The kept message of that board, conference and number, or with that Message-ID.
  std::optional<KeptHit> find(const std::string& board, long long conference, long long number,
                              const std::string& messageId);

  // How many ballots kept pick each of the poll's answers (`answers` of them), leaving out
  // the ballots named in `besides` (a packet's own, counted apart).
  std::vector<long long> tally(const std::string& pollId, std::size_t answers,
                               const std::vector<std::string>& besides = {});
  // The up- and down-votes kept, by the Message-ID of the message they are on, leaving out
  // the ballots named in `besides`. Read whole: a reading pass asks for every message.
  std::unordered_map<std::string, qwk::UpDown> upDownVotes(
      const std::vector<std::string>& besides = {});

  // Takes out a board's mail ("" for all of it); the count of messages taken out.
  long long forget(const std::string& board);
  long long messageCount();
  // Whether it keeps mail of a packet other than this one of the board.
  bool keepsOtherPackets(const std::string& board, const std::string& packetDate);
  // SQLite's own check of the whole file.
  bool passesIntegrityCheck();

 private:
  void keepBallots(Database& db, const PacketSource& source);
  // The index was kept inside the archive's own file, and no fill has moved it out yet.
  bool holdsOldIndex();
  std::string path_;
  std::unique_ptr<Database> db_;  // the archive with its index file attached
};

// Takes a packet in while the reader goes on: a child process of its own opens the archive
// and fills it. Letting go of it waits for the child.
class Filling {
 public:
  Filling() = default;
  static Filling start(const std::string& archivePath, const PacketSource& source);
  bool running() const { return child_.running(); }
  void wait() { child_.wait(); }

 private:
  pc::process::Apart child_;
};

// The user's filters, one a line in the data folder: senders, subjects and threads (the
// subject without its "Re:") to hide or to watch.
enum class FilterAction { kHide, kWatch };
enum class FilterField { kSender, kSubject, kThread };

struct Filter {
  FilterAction action = FilterAction::kHide;
  FilterField field = FilterField::kSender;
  std::string value;  // CP437, compared with letter case and blanks at either end aside
  bool operator==(const Filter&) const = default;
};

std::string filterFile();  // "" when there is no data folder
std::vector<Filter> readFilters(const std::string& path);
// Adds one (made private, never through a link); one already there is not added again.
void addFilter(const std::string& path, const Filter& filter);

// What the filters make of a message: hidden, watched or neither. Hiding wins.
class FilterSet {
 public:
  explicit FilterSet(std::vector<Filter> filters);
  std::optional<FilterAction> verdict(const std::string& sender, const std::string& subject) const;
  bool empty() const { return filters_.empty(); }

 private:
  std::vector<Filter> filters_;
};

// A subject as a thread compares it: leading "Re:" marks, blanks and letter case aside.
std::string threadOf(const std::string& subject);

}  // namespace mailstore
