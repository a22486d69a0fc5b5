#include "mailrun/board_run.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/files/folder_lock.h"
#include "pc/product.h"
#include "pc/text/ascii_text.h"
#include "qwk/reply_file.h"

namespace mailrun {
namespace {

using pc::net::Limits;
using pc::net::Login;
using pc::net::Outcome;
using pc::net::Result;
using qwk::packetName;
using qwk::replyName;
using qwk::takesReplies;

constexpr int kNumberedPackets = 10;  // ID.QW0 to ID.QW9 beside ID.QWK
constexpr const char* kSendingTail = ".sending";

std::string baseName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// How a refused login came about, for the line that says what to do.
enum class Typed { kNobodyToAsk, kNothing, kRefused };

// The board's login: ~/.netrc (or anonymous) first; once refused, what the person types.
class BoardLogin {
 public:
  BoardLogin(const Board& board, Attendant& attendant) : board_(board), attendant_(attendant) {}

  template <class Operation>
  Result attempt(const Operation& operation) {
    Result result = operation(login_);
    if (result.outcome != Outcome::kLoginRefused || asked_) return result;
    asked_ = true;
    if (!attendant_.canAsk()) return result;
    std::optional<Login> typed = attendant_.loginFor(board_);
    if (!typed) {
      typed_ = Typed::kNothing;
      return result;
    }
    typed_ = Typed::kRefused;
    login_ = *typed;
    return operation(login_);
  }
  const Login& login() const { return login_; }
  Typed typed() const { return typed_; }
  bool refused() const { return refused_; }
  void noteRefusal() { refused_ = true; }

 private:
  const Board& board_;
  Attendant& attendant_;
  Login login_;
  bool asked_ = false;
  Typed typed_ = Typed::kNobodyToAsk;
  bool refused_ = false;
};

std::string failureText(const Result& result, const BoardLogin& login,
                        const qwk::RunLimits& limits) {
  switch (result.outcome) {
    case Outcome::kLoginRefused:
      switch (login.typed()) {
        case Typed::kRefused:
          return "the board refused the login typed (" + result.message +
                 "); check the user name and the password";
        case Typed::kNothing:
          return "the board refused the login (" + result.message + "), and none was typed";
        case Typed::kNobodyToAsk:
          break;
      }
      return "the board refused the login (" + result.message +
             "); put it in ~/.netrc, or run zoravel-mailrun at a terminal to type it";
    case Outcome::kPastSizeLimit:
      return "stopped past the size limit of " + qwk::sizeText(limits.packetBytes) + " (" +
             qwk::kPacketSizeSetting + " in mailrun.cfg)";
    case Outcome::kPastTimeLimit:
      return "stopped past the time limit of " + qwk::timeText(limits.boardSeconds) +
             " for a board (" + qwk::kBoardTimeSetting + " in mailrun.cfg)";
    case Outcome::kStopped:
      return "stopped by a signal";
    default:
      return result.message;
  }
}

bool isQwkPacket(const std::string& path) {
  std::optional<std::vector<std::string>> names = pc::archive::entryNames(path);
  if (!names) return false;
  auto holds = [&](std::string_view wanted) {
    return std::any_of(names->begin(), names->end(), [&](const std::string& name) {
      return pc::equalsIgnoringCase(baseName(name), wanted);
    });
  };
  return holds("CONTROL.DAT") && holds("MESSAGES.DAT");
}

// ID.QWK, else the customary next name: ID.QW0, ID.QW1 ... never one that is taken.
std::optional<std::string> freePacketName(const std::string& folder, const std::string& id) {
  std::string name = packetName(id);
  if (!pc::files::exists(folder + name)) return name;
  for (int i = 0; i < kNumberedPackets; ++i) {
    name.back() = static_cast<char>('0' + i);
    if (!pc::files::exists(folder + name)) return name;
  }
  return std::nullopt;
}

// A real folder, not a link to one elsewhere: the sent packets must land where they seem to.
bool usableSentFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();  // "sent/" follows a link
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::symlink_status(folder, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    pc::files::makeDirectory(folder);
    status = std::filesystem::symlink_status(folder, error);
  }
  return status.type() == std::filesystem::file_type::directory;
}

std::optional<std::string> moveIntoSent(const std::string& reply, const Board& board,
                                        const MailFolders& folders, const std::string& stamp) {
  if (!usableSentFolder(folders.sentFolder)) return std::nullopt;
  std::string stem = pc::upperAscii(board.id) + "-" + stamp;
  for (int n = 1; n < 100; ++n) {
    std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".REP";
    if (pc::files::exists(folders.sentFolder + name)) continue;
    if (pc::files::renameNoReplace(reply, folders.sentFolder + name)) return "sent/" + name;
  }
  return std::nullopt;
}

// The reply packet on its way: where it is, the name the user knows it by, and whether a
// run that was stopped left it.
struct Outgoing {
  std::string path;
  std::string shown;
  bool leftOver = false;
};

// The reader holds this while it may write the reply packet: the mail run moves the
// packet only when it can have it.
pc::files::FolderLock replyPacketLock(const Board& board, const MailFolders& folders) {
  return pc::files::FolderLock(folders.packetFolder + qwk::replyPacketLockName(board.id));
}

// The reply packet moved to its sending name, or the one a stopped run left there.
// Nothing when there is none to send, or the reader has it open (`outcome` says so).
std::optional<Outgoing> takeForSending(const Board& board, const MailFolders& folders, bool dryRun,
                                       BoardOutcome& outcome) {
  std::string leftOver =
      pc::files::resolve(folders.packetFolder + sendingName(replyName(board.id)));
  if (pc::files::exists(leftOver)) {
    std::string name = baseName(leftOver);
    return Outgoing{leftOver, name.substr(1, name.size() - 1 - std::strlen(kSendingTail)), true};
  }
  std::string reply = pc::files::resolve(folders.packetFolder + replyName(board.id));
  if (!pc::files::exists(reply)) return std::nullopt;
  Outgoing out{reply, baseName(reply)};
  if (dryRun || !takesReplies(board.url)) return out;
  pc::files::FolderLock lock = replyPacketLock(board, folders);
  if (!lock.held()) {
    outcome.done.push_back(
        out.shown + " waits: " + pc::product::kReader + " has " + board.id + "'s packet open" +
        (lock.holder() > 0 ? " (process " + std::to_string(lock.holder()) + ")" : std::string()) +
        ", so the next run sends it");
    return std::nullopt;
  }
  std::string sending = folders.packetFolder + sendingName(out.shown);
  if (!pc::files::renameNoReplace(reply, sending))
    throw pc::FileError(pc::kPermissionDenied, sending);
  out.path = sending;
  return out;
}

// A packet that was not sent goes back under its name, unless the reader has packed a new
// one there meanwhile: then the next run sends this one first. What the user is told.
std::string putBack(const Outgoing& out, const Board& board, const MailFolders& folders) {
  std::string there = "; " + out.shown + " stays in " + folders.packetFolder;
  std::string next =
      "; it waits in " + folders.packetFolder + " as " + baseName(out.path) + " for the next run";
  if (out.path == folders.packetFolder + out.shown) return there;
  pc::files::FolderLock lock = replyPacketLock(board, folders);
  if (lock.held() && !pc::files::exists(folders.packetFolder + replyName(board.id)) &&
      pc::files::renameNoReplace(out.path, folders.packetFolder + out.shown))
    return there;
  return next;
}

void send(const Board& board, const MailFolders& folders, pc::net::Transfer& transfer,
          Attendant& attendant, const RunSettings& settings, const Limits& limits,
          BoardLogin& login, BoardOutcome& outcome) {
  std::optional<Outgoing> out = takeForSending(board, folders, settings.dryRun, outcome);
  if (!out) return;
  std::uint64_t size = pc::files::size(out->path);
  std::string remote = board.url + replyName(board.id);
  std::string shown = out->shown + (out->leftOver ? " (left by a run that was stopped)" : "");
  if (!takesReplies(board.url)) {
    outcome.failures.push_back("cannot send " + out->shown + ": a board reached over " +
                               board.url.substr(0, board.url.find(':')) +
                               " takes no reply packets; upload it by hand; " + out->shown +
                               " stays in " + folders.packetFolder);
    return;
  }
  if (settings.dryRun) {
    outcome.done.push_back("would send " + shown + " (" + byteCount(size) + ") to " + remote);
    return;
  }
  Result sent = login.attempt([&](const Login& l) {
    Result r = transfer.upload(out->path, remote, l, attendant.progressFor(out->shown), limits);
    attendant.transferEnded();
    return r;
  });
  if (sent.outcome != Outcome::kDone) {
    if (sent.outcome == Outcome::kLoginRefused) login.noteRefusal();
    outcome.stopped = sent.outcome == Outcome::kStopped;
    outcome.failures.push_back("cannot send " + shown + ": " +
                               failureText(sent, login, settings.limits) +
                               putBack(*out, board, folders));
    return;
  }
  // A board that takes the packet in at once no longer shows it; one that shows it must
  // hold all of it.
  std::optional<std::uint64_t> held = transfer.remoteSize(remote, login.login());
  if (held && *held != size) {
    outcome.failures.push_back("the board holds " + byteCount(*held) + " of " + out->shown + "'s " +
                               byteCount(size) + putBack(*out, board, folders));
    return;
  }
  std::optional<std::string> kept = moveIntoSent(out->path, board, folders, settings.timeStamp);
  if (!kept) {
    outcome.failures.push_back("sent " + out->shown + ", but cannot move " + out->path + " into " +
                               folders.sentFolder +
                               ": move it yourself, or the next run sends it again");
    return;
  }
  outcome.done.push_back("sent " + shown + " (" + byteCount(size) + "), kept as " + *kept);
  if (out->leftOver && pc::files::exists(folders.packetFolder + replyName(board.id)))
    outcome.done.push_back("the reply packet packed since goes with the next run");
}

void fetch(const Board& board, const MailFolders& folders, pc::net::Transfer& transfer,
           Attendant& attendant, const RunSettings& settings, const Limits& limits,
           BoardLogin& login, BoardOutcome& outcome) {
  std::string wanted = packetName(board.id);
  std::string remote = board.url + wanted;
  std::optional<std::string> name = freePacketName(folders.packetFolder, board.id);
  if (!name) {
    outcome.failures.push_back("cannot fetch " + wanted + ": " + wanted + " and " +
                               wanted.substr(0, wanted.size() - 1) + "0 to 9 are all in " +
                               folders.packetFolder + "; read or delete some first");
    return;
  }
  if (settings.dryRun) {
    outcome.done.push_back("would fetch " + remote + " into " + folders.packetFolder + *name);
    return;
  }
  // Hidden and not a packet name, so the reader never lists a packet still arriving.
  std::string part = folders.packetFolder + "." + wanted + ".part";
  pc::files::removeFile(part);
  Result fetched = login.attempt([&](const Login& l) {
    Result r = transfer.download(remote, part, l, attendant.progressFor(wanted), limits);
    attendant.transferEnded();
    return r;
  });
  if (fetched.outcome == Outcome::kNoNewMail) {
    outcome.done.push_back("no new mail");
    return;
  }
  if (fetched.outcome == Outcome::kNotThere) {
    outcome.failures.push_back("no packet " + wanted +
                               " on the board (no new mail, or a wrong board ID?)");
    return;
  }
  std::string nothing = "; nothing was stored";
  if (fetched.outcome != Outcome::kDone) {
    pc::files::removeFile(part);
    outcome.failures.push_back("cannot fetch " + wanted + ": " +
                               failureText(fetched, login, settings.limits) + nothing);
    return;
  }
  if (!isQwkPacket(part)) {
    pc::files::removeFile(part);
    outcome.failures.push_back("the board's " + wanted +
                               " is not a QWK packet (a ZIP archive with CONTROL.DAT and "
                               "MESSAGES.DAT)" +
                               nothing);
    return;
  }
  if (!pc::files::renameNoReplace(part, folders.packetFolder + *name)) {
    pc::files::removeFile(part);
    outcome.failures.push_back("cannot store " + wanted + " as " + folders.packetFolder + *name +
                               nothing);
    return;
  }
  std::string as = *name == wanted ? "" : " as " + *name + " beside the " + wanted + " there";
  outcome.done.push_back("fetched " + wanted + as + " (" + byteCount(fetched.bytes) + ")");
}

}  // namespace

std::string sendingName(const std::string& replyPacketName) {
  return "." + replyPacketName + kSendingTail;
}

BoardOutcome runBoard(const Board& board, const MailFolders& folders, pc::net::Transfer& transfer,
                      Attendant& attendant, const RunSettings& settings) {
  BoardOutcome outcome;
  BoardLogin login(board, attendant);
  Limits limits{.maxBytes = settings.limits.packetBytes,
                .deadline = std::chrono::steady_clock::now() +
                            std::chrono::seconds(settings.limits.boardSeconds)};
  try {
    send(board, folders, transfer, attendant, settings, limits, login, outcome);
    // A login refused once is refused again: one line says it.
    if (!login.refused() && !outcome.stopped)
      fetch(board, folders, transfer, attendant, settings, limits, login, outcome);
  } catch (const pc::FileError& e) {
    outcome.failures.push_back(e.what());
  }
  return outcome;
}

std::string byteCount(std::uint64_t bytes) {
  std::string digits = std::to_string(bytes);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
  return digits + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace mailrun
