#include "speaker/engine_service.h"

#include <fstream>

#include "pc/speech/speech_trace.h"
#include "speaker/engine_protocol.h"
#include "speaker/engine_request.h"
#include "speaker/speech_text.h"

namespace speaker {

namespace {

using protocol::Request;

void appendToLog(const std::string& logFile, const VoiceBytes& voice, std::string_view text,
                 const std::string& language) {
  if (logFile.empty()) return;
  std::ofstream log(logFile, std::ios::binary | std::ios::app);
  log << protocol::logLine(voice, text, language);
}

// A stop request waiting on the connection, or a client that went away: nobody wants
// the rest of the line.
bool stopAsked(pc::LocalConnection& client, const pc::SteadyClock& clock) {
  if (!client.inputWaiting()) return false;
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

// Answers one request of a connection; `language` is the connection's language voice.
Next answerRequest(pc::LocalConnection& client, Voice& voice, std::string& language,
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
      pc::SpeechEngine::Outcome outcome = voice.say(
          request.voice, received->text, [&client, &clock] { return stopAsked(client, clock); },
          language);
      client.send(protocol::line(answerFor(outcome)));
      return Next::kRequest;
    }
    case Request::Kind::kLanguage: {
      bool known = request.language.empty() || voice.hasLanguage(request.language);
      language = known ? request.language : std::string();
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
  std::string language;
  for (;;) {
    switch (answerRequest(client, voice, language, clock)) {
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
                                     const std::function<bool()>& stopAsked,
                                     const std::string& language) {
  pc::SpeechSettings settings = speechSettings(voice, files_);
  settings.language = language;
  pc::SpeechEngine::Outcome outcome = engine_.speak(speechText(text), settings, output_, stopAsked);
  appendToLog(logFile_, voice, text, language);
  return outcome;
}

void serve(pc::LocalServer& server, pc::StopSignals& stop, Voice& voice,
           const pc::SteadyClock& clock) {
  while (std::optional<pc::LocalConnection> client = server.accept(stop))
    if (!answer(*client, voice, clock)) return;
}

}  // namespace speaker
