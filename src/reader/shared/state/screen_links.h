// The screens of other modules that the main menu, the pause of the message screen and
// the reading pass lead to. Each module connects its own screen here, and the run checks
// every one is connected before it starts (requireConnected). A screen test that leaves
// one out gets what an unknown key does (nothing).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace reader {

struct Reader;

// What a finding screen left behind: nothing drawn over the pause, the screen drawn over
// (the message is shown again), or a pass of the picked messages to run.
enum class FindResult { kStayed, kBackToMessage, kReadPicked };

// A finding screen's answer and, for a pass, the messages it picked in the order to read
// them. The screen that called it sets the selection: finding changes none of it.
struct Found {
  Found(FindResult r) : result(r) {}  // nothing picked
  Found(std::vector<long long> blocks, std::vector<long long> kept)
      : result(FindResult::kReadPicked),
        pickedBlocks(std::move(blocks)),
        pickedKept(std::move(kept)) {}
  FindResult result;
  std::vector<long long> pickedBlocks;  // header blocks of the packet's messages
  std::vector<long long> pickedKept;    // ids in the archive of kept mail, read after those
};

// The screens of the files command.
enum class FileScreen { kNewFiles, kWelcome, kBulletins, kNews, kAttachments };

// Where a screen that both the main menu and the message screen lead to was called from.
enum class CalledFrom { kMainMenu, kMessage };

struct ScreenLinks {
  using Screen = std::function<void(Reader&)>;
  using ReadingScreen = std::function<void(const Reader&)>;  // changes no state
  using FindScreen = std::function<Found(Reader&)>;

  Screen indexBrowser;         // picks the next message of an index pass (index start block)
  Screen newMessage;           // main menu "E": the message editor for a new message
  Screen replyToMessage;       // pause "R": the message editor answering the current message
  Screen replyIndex;           // "L": the replies written so far
  Screen castVote;             // pause "W": a vote on the current message or poll
  Screen subscriptions;        // main menu "U": the conferences to subscribe to offline
  Screen voiceSettings;        // "V": the voice settings screen itself
  ReadingScreen ansiView;      // pause "I": the current message with its colour codes
  ReadingScreen capture;       // pause "P": the current message to the capture file
  ReadingScreen printMessage;  // pause F1: the current message to the printer

  // "F", "W", "B", "S", "T" (and the message screen's "T").
  std::function<void(Reader&, FileScreen, CalledFrom)> filesCommand;
  FindScreen answeredMessage;  // pause "<": the message the current one answers
  FindScreen answersList;      // pause ">": the answers to it, as a tree
  std::function<Found(Reader&, CalledFrom)> textSearch;       // "/": a phrase
  std::function<void(const Reader&, CalledFrom)> helpScreen;  // "H"
};

// The links not connected, by name, comma-separated; empty when all are.
std::string unconnectedScreens(const ScreenLinks& links);
// Throws std::logic_error naming the links not connected: a wiring fault, found at start.
void requireConnected(const ScreenLinks& links);

}  // namespace reader
