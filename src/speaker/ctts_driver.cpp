// CTTS.DRV: the text-to-speech driver the speaking tool loads. It speaks through the
// resident engine on the connection its initialisation opened, so the first line goes
// out without another; the connection ends with the driver or the process.
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "pc/speech/local_socket.h"
#include "pc/speech/speech_trace.h"
#include "pc/talk_voice.h"
#include "speaker/card_description.h"
#include "speaker/driver_interface.h"
#include "speaker/engine_location.h"
#include "speaker/engine_protocol.h"

namespace {

namespace protocol = speaker::protocol;

// The driver's state lives as long as it is loaded, as a driver image's data would.
struct DriverState {
  bool environmentAccepted = false;
  bool initialised = false;
  std::string socketPath;
  std::optional<pc::LocalConnection> engine;  // closed after a request that failed
  bool readyAwaited = false;                  // the engine's answer to HELLO is still to come
  speaker::VoiceBytes voice{1, 1, 5, 5, 5};
  std::string language;        // the language voice asked for; empty: the user's
  std::string engineLanguage;  // the one the open connection has
};

DriverState& state() {
  static DriverState driver;
  return driver;
}

// The line being spoken, for a stop that comes from another thread.
struct SpeakingLine {
  std::mutex guard;
  pc::LocalConnection* engine = nullptr;
  bool stopWanted = false;  // a stop that came before the line reached the engine
};

SpeakingLine& speaking() {
  static SpeakingLine line;
  return line;
}

void stop() {
  SpeakingLine& line = speaking();
  std::lock_guard lock(line.guard);
  line.stopWanted = true;
  if (line.engine != nullptr) line.engine->send(protocol::line(protocol::kStop));
}

// A connection to the engine at `socketPath`; nothing when it is not there or not ours.
std::optional<pc::LocalConnection> connectEngine(const std::string& socketPath) {
  std::optional<pc::LocalConnection> engine = pc::connectLocal(socketPath);
  if (!engine || !pc::isSameUser(engine->peer(), pc::currentUserId())) return std::nullopt;
  return engine;
}

// The engine's greeting is not waited for here: it is read before the first line's
// answer, so the first line goes out without a round trip. An engine that is not there
// (no socket, nobody listening, another user's) is known at once.
int initialise(DriverState& driver) {
  if (!driver.environmentAccepted) return 1;
  std::string path = speaker::engineSocketPath(pc::privateDirectoryPath());
  std::optional<pc::LocalConnection> engine = connectEngine(path);
  driver.initialised = engine && engine->send(protocol::line(protocol::kHello));
  if (!driver.initialised) return 1;
  driver.socketPath = path;
  driver.engine = std::move(engine);
  driver.readyAwaited = true;
  return 0;
}

bool languageAnswer(const std::optional<std::string>& answer) {
  return answer == protocol::kDone || answer == protocol::kUnknown;
}

// Sends the line and waits for the engine's answer, which comes once it has been played
// or stopped; the greeting of a fresh connection comes before it, and the answer to
// `ahead` (a language change sent in the same write) too.
std::optional<std::string> spoken(pc::LocalConnection& engine, bool readyAwaited,
                                  const std::string& ahead, const speaker::VoiceBytes& voice,
                                  const char* text) {
  pc::speechTraceMark("request");
  if (!engine.send(ahead + protocol::sayRequest(voice, std::string_view(text))))
    return std::nullopt;
  SpeakingLine& line = speaking();
  {
    std::lock_guard lock(line.guard);
    if (line.stopWanted) engine.send(protocol::line(protocol::kStop));
    line.stopWanted = false;
    line.engine = &engine;
  }
  std::optional<std::string> answer = engine.readLine(protocol::kMaxRequestLine);
  if (readyAwaited)
    answer = answer == protocol::kReady ? engine.readLine(protocol::kMaxRequestLine) : std::nullopt;
  if (!ahead.empty())
    answer = languageAnswer(answer) ? engine.readLine(protocol::kMaxRequestLine) : std::nullopt;
  {
    std::lock_guard lock(line.guard);
    line.engine = nullptr;
  }
  return answer;
}

int say(DriverState& driver, const char* text) {
  if (!driver.initialised || text == nullptr) return 1;
  if (!driver.engine) {
    driver.engine = connectEngine(driver.socketPath);
    driver.readyAwaited = false;
    driver.engineLanguage.clear();
  }
  if (!driver.engine) return 1;
  std::string ahead = driver.language == driver.engineLanguage
                          ? std::string()
                          : protocol::languageRequest(driver.language);
  std::optional<std::string> answer =
      spoken(*driver.engine, std::exchange(driver.readyAwaited, false), ahead, driver.voice, text);
  bool played = answer && (*answer == protocol::kDone || *answer == protocol::kStopped);
  driver.engineLanguage = driver.language;
  if (!played) driver.engine.reset();
  return played ? 0 : 1;
}

// Only a valid language reaches the engine; anything else is the user's voice.
int setLanguage(DriverState& driver, const char* language) {
  std::string_view asked = language == nullptr ? std::string_view() : std::string_view(language);
  bool valid = asked.empty() || pc::talk_voice::isLanguageCode(asked);
  driver.language = valid ? std::string(asked) : std::string();
  return valid ? 0 : 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int ctts_entry(int operation,
                                                                 const void* argument) {
  DriverState& driver = state();
  switch (operation) {
    case speaker::op::kGetVersion:
      return speaker::kVersionOneZero;
    case speaker::op::kSetEnvironment:
      driver.environmentAccepted =
          argument != nullptr && speaker::isCardDescription(static_cast<const char*>(argument));
      return driver.environmentAccepted ? 0 : 1;
    case speaker::op::kInitialise:
      return initialise(driver);
    case speaker::op::kTerminate:
      driver = DriverState{};
      return 0;
    case speaker::op::kSetParameters:
      if (argument != nullptr) std::memcpy(driver.voice.data(), argument, driver.voice.size());
      return 0;
    case speaker::op::kSay:
      return say(driver, static_cast<const char*>(argument));
    case speaker::op::kStop:
      stop();
      return 0;
    case speaker::op::kSetLanguage:
      return setLanguage(driver, static_cast<const char*>(argument));
    default:
      return -1;
  }
}

// The entry point's type must match what the tool expects.
static_assert(std::is_same_v<decltype(ctts_entry), speaker::DriverEntry>);
