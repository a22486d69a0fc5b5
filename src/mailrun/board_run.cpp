#include "mailrun/board_run.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "pc/archive/archive.h"
#include "pc/files/files.h"
#include "pc/text/ascii_text.h"

namespace mailrun {
namespace {

using pc::net::Login;
using pc::net::Outcome;
using pc::net::Result;
using qwk::packetName;
using qwk::replyName;
using qwk::takesReplies;

constexpr int kNumberedPackets = 10;  // ID.QW0 to ID.QW9 beside ID.QWK

std::string baseName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// The board's login: ~/.netrc (or anonymous) first; once refused, what the person types.
class BoardLogin {
 public:
  BoardLogin(const Board& board, Attendant& attendant) : board_(board), attendant_(attendant) {}

  template <class Operation>
  Result attempt(const Operation& operation) {
    Result result = operation(login_);
    if (result.outcome != Outcome::kLoginRefused || asked_) return result;
    asked_ = true;
    std::optional<Login> typed = attendant_.loginFor(board_);
    if (!typed) return result;
    login_ = *typed;
    return operation(login_);
  }
  const Login& login() const { return login_; }
  bool refused() const { return refused_; }
  void noteRefusal() { refused_ = true; }

 private:
  const Board& board_;
  Attendant& attendant_;
  Login login_;
  bool asked_ = false;
  bool refused_ = false;
};

std::string failureText(const Result& result) {
  if (result.outcome == Outcome::kLoginRefused)
    return "the board refused the login (" + result.message +
           "); put it in ~/.netrc, or run zoravel-mailrun at a terminal to type it";
  return result.message;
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

void send(const Board& board, const MailFolders& folders, pc::net::Transfer& transfer,
          Attendant& attendant, const RunSettings& settings, BoardLogin& login,
          BoardOutcome& outcome) {
  std::string reply = pc::files::resolve(folders.packetFolder + replyName(board.id));
  if (!pc::files::exists(reply)) return;
  std::string shown = baseName(reply);
  std::uint64_t size = pc::files::size(reply);
  std::string remote = board.url + replyName(board.id);
  std::string stays = "; " + shown + " stays in " + folders.packetFolder;
  if (!takesReplies(board.url)) {
    outcome.failures.push_back("cannot send " + shown + ": a board reached over " +
                               board.url.substr(0, board.url.find(':')) +
                               " takes no reply packets; upload it by hand" + stays);
    return;
  }
  if (settings.dryRun) {
    outcome.done.push_back("would send " + shown + " (" + byteCount(size) + ") to " + remote);
    return;
  }
  Result sent = login.attempt([&](const Login& l) {
    Result r = transfer.upload(reply, remote, l, attendant.progressFor(shown));
    attendant.transferEnded();
    return r;
  });
  if (sent.outcome != Outcome::kDone) {
    if (sent.outcome == Outcome::kLoginRefused) login.noteRefusal();
    outcome.failures.push_back("cannot send " + shown + ": " + failureText(sent) + stays);
    return;
  }
  // A board that takes the packet in at once no longer shows it; one that shows it must
  // hold all of it.
  std::optional<std::uint64_t> held = transfer.remoteSize(remote, login.login());
  if (held && *held != size) {
    outcome.failures.push_back("the board holds " + byteCount(*held) + " of " + shown + "'s " +
                               byteCount(size) + stays);
    return;
  }
  std::optional<std::string> kept = moveIntoSent(reply, board, folders, settings.timeStamp);
  if (!kept) {
    outcome.failures.push_back("sent " + shown + ", but cannot move it into " + folders.sentFolder +
                               stays + ": move it yourself, or the next run sends it again");
    return;
  }
  outcome.done.push_back("sent " + shown + " (" + byteCount(size) + "), kept as " + *kept);
}

void fetch(const Board& board, const MailFolders& folders, pc::net::Transfer& transfer,
           Attendant& attendant, const RunSettings& settings, BoardLogin& login,
           BoardOutcome& outcome) {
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
    Result r = transfer.download(remote, part, l, attendant.progressFor(wanted));
    attendant.transferEnded();
    return r;
  });
  if (fetched.outcome == Outcome::kNotThere) {
    outcome.done.push_back("no new mail");
    return;
  }
  std::string nothing = "; nothing was stored";
  if (fetched.outcome != Outcome::kDone) {
    pc::files::removeFile(part);
    outcome.failures.push_back("cannot fetch " + wanted + ": " + failureText(fetched) + nothing);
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

BoardOutcome runBoard(const Board& board, const MailFolders& folders, pc::net::Transfer& transfer,
                      Attendant& attendant, const RunSettings& settings) {
  BoardOutcome outcome;
  BoardLogin login(board, attendant);
  try {
    send(board, folders, transfer, attendant, settings, login, outcome);
    // A login refused once is refused again: one line says it.
    if (!login.refused()) fetch(board, folders, transfer, attendant, settings, login, outcome);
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
