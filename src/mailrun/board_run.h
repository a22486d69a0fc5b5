// One board's part of the mail run: send the waiting reply packet, then fetch the new
// packet. Whatever fails leaves the packet folder as it was and says what failed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mailrun/mail_folders.h"
#include "pc/net/transfer.h"
#include "qwk/board_list.h"

namespace mailrun {

using qwk::Board;

// The person's part: a login when the board refused the one from ~/.netrc, and the
// progress of each transfer.
class Attendant {
 public:
  virtual ~Attendant() = default;
  // Whether someone is there to type a login (a terminal).
  virtual bool canAsk() const = 0;
  // Nothing when nobody can be asked or the asking was cut short.
  virtual std::optional<pc::net::Login> loginFor(const Board& board) = 0;
  // A function to report one transfer's progress to, called until the transfer ends.
  virtual pc::net::ProgressFn progressFor(const std::string& fileName) = 0;
  virtual void transferEnded() = 0;
};

struct BoardOutcome {
  std::vector<std::string> done;      // what happened, in order: "sent MYBOARD.REP ..."
  std::vector<std::string> failures;  // one line each, without the board's name
  bool stopped = false;               // a signal ended a transfer: the run ends
  bool ok() const { return failures.empty(); }
};

struct RunSettings {
  bool dryRun = false;
  std::string timeStamp;  // for the sent packet's name: "20261225-143000"
  qwk::RunLimits limits;
};

// The reply packet while it is sent, in the packet folder: hidden, and a name the reader
// never packs into, so replies packed meanwhile make a new reply packet. A run that was
// stopped leaves it, and the next run sends it first.
std::string sendingName(const std::string& replyPacketName);

BoardOutcome runBoard(const Board& board, const MailFolders& folders, pc::net::Transfer& transfer,
                      Attendant& attendant, const RunSettings& settings);

// Bytes with thousands separators: "45,678 bytes".
std::string byteCount(std::uint64_t bytes);

}  // namespace mailrun
