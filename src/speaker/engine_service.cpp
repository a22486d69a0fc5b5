#include "speaker/engine_service.h"

#include <utility>

#include "pc/files/file_error.h"
#include "pc/files/files.h"

#include "pc/speech/speech_trace.h"
#include "speaker/engine_protocol.h"
#include "speaker/engine_request.h"
#include "speaker/speech_text.h"

namespace speaker {

namespace {

using protocol::Request;

// The log was found writable at start; a line lost later only leaves a gap in it.
void appendToLog(const std::string& logFile, const VoiceBytes& voice, std::string_view text,
                 const std::string& language) {
  if (logFile.empty()) return;
  try {
    pc::files::append(logFile, protocol::logLine(voice, text, language));
  } catch (const pc::FileError&) {
  }
}

// A stop request on the connection, or a client that went away, by `until`: nobody
// wants the rest of the line.
bool stopAsked(pc::LocalConnection& client, const pc::SteadyClock& clock,
               std::chrono::steady_clock::time_point until) {
  if (!client.inputWaiting(until)) return false;
  std::optional<std::string> line = receiveLine(client, clock);
  return !line || *line == protocol::kStop;
}

std::string_view answerFor(pc::SpeechEngine::Outcome outcome) {
  switch (outcome) {
    case pc::SpeechEngine::Outcome::kPlayed:
      return protocol::kDone;
    case pc::SpeechEngine::Outcome::kStopped:
      return protocol::kStopped;
    case pc::SpeechEngine::Outcome::kFailed:
      break;
  }
  return protocol::kFailed;
}

enum class Next { kRequest, kClose, kEnd };

// What the engine keeps for one connection.
struct Connection {
  std::string language;  // its language voice; empty: the user's
  bool spoken = false;   // a line has been said on it
};

// Answers one request of a connection.
Next answerRequest(pc::LocalConnection& client, Voice& voice, Connection& connection,
                   const pc::SteadyClock& clock) {
  std::optional<ReceivedRequest> received = receiveRequest(client, clock);
  if (!received) return Next::kClose;
  const Request& request = received->request;
  switch (request.kind) {
    case Request::Kind::kHello:
      client.send(protocol::line(protocol::kReady));
      return Next::kRequest;
    case Request::Kind::kStop:  // late: its line has ended
      return Next::kRequest;
    case Request::Kind::kQuit:
      client.send(protocol::line(protocol::kBye));
      return Next::kEnd;
    case Request::Kind::kSay: {
      pc::speechTraceMark("request received");
      // A connection's first line starts a page: the listener has just pressed a key and
      // is waiting, so the synthesiser's silence before the words is left out.
      auto lead = std::exchange(connection.spoken, true) ? pc::SpeechEngine::Lead::kAsSynthesised
                                                         : pc::SpeechEngine::Lead::kWordsAtOnce;
      pc::SpeechEngine::Outcome outcome = voice.say(
          request.voice, received->text,
          [&client, &clock](auto until) { return stopAsked(client, clock, until); },
          connection.language, lead);
      client.send(protocol::line(answerFor(outcome)));
      return Next::kRequest;
    }
    case Request::Kind::kLanguage: {
      bool known = request.language.empty() || voice.hasLanguage(request.language);
      connection.language = known ? request.language : std::string();
      client.send(protocol::line(known ? protocol::kDone : protocol::kUnknown));
      return Next::kRequest;
    }
    case Request::Kind::kInvalid:
      break;
  }
  client.send(protocol::line(protocol::kError));
  return Next::kClose;
}

// Answers the requests of one connection until it closes; false when the engine is to end.
bool answer(pc::LocalConnection& client, Voice& voice, const pc::SteadyClock& clock) {
  if (!pc::isSameUser(client.peer(), pc::currentUserId())) {
    client.send(protocol::line(protocol::kRefused));
    return true;
  }
  client.setTimeout(kRequestSeconds);
  Connection connection;
  for (;;) {
    switch (answerRequest(client, voice, connection, clock)) {
      case Next::kRequest:
        continue;
      case Next::kClose:
        return true;
      case Next::kEnd:
        return false;
    }
  }
}

}  // namespace

pc::SpeechEngine::Outcome Voice::say(const VoiceBytes& voice, std::string_view text,
                                     const pc::SpeechEngine::StopAsked& stopAsked,
                                     const std::string& language, pc::SpeechEngine::Lead lead) {
  pc::SpeechSettings settings = speechSettings(voice, files_);
  settings.language = language;
  pc::SpeechEngine::Outcome outcome =
      engine_.speak(speechText(text), settings, output_, stopAsked, lead);
  appendToLog(logFile_, voice, text, language);
  return outcome;
}

void serve(pc::LocalServer& server, pc::StopSignals& stop, Voice& voice,
           const pc::SteadyClock& clock) {
  while (std::optional<pc::LocalConnection> client = server.accept(stop))
    if (!answer(*client, voice, clock)) return;
}

}  // namespace speaker
