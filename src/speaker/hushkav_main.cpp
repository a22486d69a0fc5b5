// hushkav: takes the resident speech engine out. Asks it to end, waits until it has,
// and leaves no socket behind; does nothing when no engine runs.
#include <optional>
#include <string>

#include "pc/product.h"
#include "pc/programs/command_line.h"
#include "pc/speech/background.h"
#include "pc/speech/local_socket.h"
#include "speaker/engine_location.h"
#include "speaker/engine_protocol.h"

namespace {

namespace protocol = speaker::protocol;

// A line being spoken is finished before the engine takes the request to end.
constexpr double kAnswerSeconds = 60;
constexpr double kEndingSeconds = 5;

// The engine's process, when it answered the request to end.
std::optional<int> askEngineToEnd(const std::string& socketPath) {
  std::optional<pc::LocalConnection> engine = pc::connectLocal(socketPath);
  if (!engine) return std::nullopt;
  pc::PeerCredentials peer = engine->peer();
  if (!pc::isSameUser(peer, pc::currentUserId())) return std::nullopt;
  engine->setTimeout(kAnswerSeconds);
  engine->send(protocol::line(protocol::kQuit));
  engine->readLine(protocol::kMaxRequestLine);
  return peer.pid;
}

void endEngine(const std::string& directory) {
  std::string lockPath = speaker::engineLockPath(directory);
  std::string socketPath = speaker::engineSocketPath(directory);
  if (pc::InstanceLock::tryTake(lockPath)) {
    pc::removeFileIfPresent(socketPath);  // left by an engine that was killed
    return;
  }
  std::optional<int> pid = askEngineToEnd(socketPath);
  bool ended = pc::InstanceLock::waitUntilFree(lockPath, kEndingSeconds) &&
               (!pid || pc::waitUntilEnded(*pid, kEndingSeconds));
  if (!ended && pid) {
    pc::askProcessToEnd(*pid);
    if (!pc::waitUntilEnded(*pid, kEndingSeconds)) {
      pc::endProcessNow(*pid);
      pc::waitUntilEnded(*pid, kEndingSeconds);
    }
  }
  pc::removeFileIfPresent(socketPath);
}

constexpr const char* kUsage = R"(Usage: hushkav

Takes the resident speech engine vokaris of the mail reader zoravel out: asks
it to end and waits until it has. Does nothing when no engine runs.

)";

}  // namespace

int main(int argc, char** argv) {
  // Answered before anything is stopped.
  if (std::optional<int> answered = pc::command_line::answerWithoutArguments(
          pc::product::kSpeechEngineRemover, kUsage, argc, argv))
    return *answered;
  std::string directory = pc::privateDirectoryPath();
  if (!pc::fileExists(directory)) return 0;
  try {
    pc::ensurePrivateDirectory(directory);
  } catch (const pc::LocalSocketError&) {
    return 0;  // not ours: no engine of this user can be there
  }
  endEngine(directory);
  return 0;
}
