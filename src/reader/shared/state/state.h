// The run's reading state, in parts: the selection, the index browser's run, the reading
// pass's outcome, the message being read and the replies' outcome. (Where the speech is
// in a message is the speech path's own.)
// Each part says which screens change it; the others read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qwk/headers_dat.h"
#include "reader/shared/state/packet.h"
#include "reader/shared/workfiles/work_file_layout.h"

namespace reader {

// What the dispatcher does next: the main menu, the name search, the conference choice;
// any other value is a reading pass.
enum class Pending {
  kMainMenu,
  kNameSearch,
  kConferenceChoice,
  kBackToMessage,  // inside the message screen: show it again
  kGoOn,           // inside the message screen: go on
  kReadPicked,     // a pass of the picked messages
};

// What the index browser keeps from one of its calls to the next.
struct BrowserState {
  long long currentIndexRecord = 0;  // head.lst record the next list starts at
  bool firstPageRecorded = false;
  long long indexPageNumber = 0;
  long long firstMatchRecord = 0;
  long long lastShownRecord = 0;
  bool listEnd = false;
  // The last count of matches: the filter it was for and the records of head.lst it went
  // over. Nothing the filters look at changes once head.lst is built (read marks do not
  // count), so the same filter over as many records has as many matches.
  std::string countedFilter;
  long long countedRecords = -1;
  long long countedMatches = 0;
};

// The "Index by:" choice: whose messages the browser lists, or back to the main menu.
enum class IndexBy { kNone, kToName, kFromName, kConference, kYourMail, kMainMenu };

// What the next reading pass reads: the conference and the names in force, or the
// messages a search picked. Changed by the selection screens (zoravel/reading:
// conference choice, name search, index choice), by the screens that call the chains and
// the text search (the picks they answer with), and by the index browser ("your mail"
// that finds nothing lets go of its name); the reading pass takes the picks.
struct Selection {
  std::string conferenceChoice;               // as typed (a number); empty for all conferences
  std::optional<long long> chosenConference;  // found in conf.lst; none for all conferences
  std::string chosenConferenceName;
  std::string toName;
  std::string fromName;
  bool toFilter = false;    // the TO name is in force
  bool fromFilter = false;  // the FROM name is in force
  bool ownMail = false;     // the TO name is the user's: the alias matches too
  // Header blocks of the messages a reply chain or a text search picked: the next pass
  // reads just these, in this order.
  std::vector<long long> pickedBlocks;
  // Messages of the archive of kept mail picked to read after those, by their ids there.
  std::vector<long long> pickedKept;

  void pick(std::vector<long long> blocks, std::vector<long long> kept) {
    pickedBlocks = std::move(blocks);
    pickedKept = std::move(kept);
  }
};

// The message index browser's run. Changed by the browser (timbral), the index choice
// and the reading pass it drives; the screens that leave it (main menu keys, files
// command, message screen) end index mode.
struct IndexBrowsing {
  bool indexMode = false;  // the pass is driven by the browser
  IndexBy indexBy = IndexBy::kNone;
  long long indexStartBlock = 0;
  bool backToIndexChoice = false;
  bool leaveIndex = false;
  bool skipStatusBox = false;
  BrowserState browser;
};

// What the last reading pass wrote and found, for the message screen and the not-found
// reports. Changed by the reading pass (zoravel/reading); the conference and name prompts
// mark a choice that found nothing, and the conference list and the main menu start it
// afresh.
struct PassOutcome {
  long long foundCount = 0;  // messages the current pass wrote to messages.txt
  long long totalMessageCount = 0;
  bool passFoundNothing = false;
  bool conferenceNotFound = false;
  bool toMatched = false;
  bool fromMatched = false;
  bool conferenceReached = false;
  bool boardBlockWritten = false;  // a pass of this run found a message
  // Where the parts of messages.txt begin, as the last pass wrote it.
  WorkFileLayout workFile;
  // Where each kept message of the last pass starts in messages.txt, with its id, its
  // board and its fields.
  struct KeptStart {
    std::uint64_t at = 0;
    long long id = 0;
    std::string board;
    std::optional<qwk::HeaderFields> fields;
  };
  std::vector<KeptStart> keptStarts;
};

// The message being read and how it is shown. Changed by the message screen
// (zoravel/reading); the run sets the header mode and the cycle from what the packet
// list settled, the main menu and the conference list count pages and messages afresh,
// and the editor leaves the private status of what it stored.
struct MessageView {
  HeaderMode headerMode = HeaderMode::kSpoken;
  bool automaticCycle = false;
  bool messageShown = false;  // a message body was reached: reply and ANSI view work
  bool captureReady = false;  // a first message was shown: capture works
  long long readCount = 0;    // messages shown in the current run of the message screen
  long long pageNumber = 0;   // page of the current message, from 1

  std::uint64_t currentMessageStart = 0;  // position in messages.txt of its first line
  long long currentHeaderBlock = 0;       // the number after "NEW MESSAGE" / "FIRST MESSAGE"
  bool currentPrivate = false;            // its status is not public
  std::string currentSubject;
  // The message being read is kept mail from the archive, not the packet's: its header
  // block is one of the kept message file's, and its fields are these.
  long long currentKept = 0;  // its id in the archive; 0 for the packet's own
  std::string currentKeptBoard;
  std::optional<qwk::HeaderFields> currentKeptFields;
  std::string currentToPart;
  std::string currentFromPart;
  // The kind of the line the message screen is handing on.
  WorkLine workLine = WorkLine::kText;
};

// What the replies of the run came to, for closing. Changed by the screens that store or
// take out a reply (replymod, rindex, the subscriptions and votes).
struct ReplyOutcome {
  bool repliesWritten = false;  // the closing sequence then builds the reply packet
  // The user deleted a reply in the reply index: when none is left, the reply packet
  // brought in at the start must not carry them to the board.
  bool replyDeleted = false;
};

// The run's state, in parts: each part says who changes it, and a screen that only
// reads a part takes it as a const reference.
struct ReaderState {
  // Set by every screen that returns to the dispatcher.
  Pending pendingCommand = Pending::kMainMenu;
  bool mainMenuHeard = false;   // its keys are said the first time only
  bool keyRefusalTold = false;  // a key of no use was answered in words once

  Selection selection;
  IndexBrowsing index;
  PassOutcome pass;
  MessageView message;
  ReplyOutcome replies;
};

}  // namespace reader
