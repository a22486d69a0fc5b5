#include "speaker/engine_service.h"

#include <fstream>

#include "speaker/engine_protocol.h"
#include "speaker/speech_text.h"

namespace speaker {

namespace {

using protocol::Request;

void appendToLog(const std::string& logFile, const VoiceBytes& voice, std::string_view text) {
  if (logFile.empty()) return;
  std::ofstream log(logFile, std::ios::binary | std::ios::app);
  log << protocol::logLine(voice, text);
}

// Answers one connection; false when the engine is to end.
bool answer(pc::LocalConnection& client, Voice& voice) {
  if (!pc::isSameUser(client.peer(), pc::currentUserId())) {
    client.send(protocol::line(protocol::kRefused));
    return true;
  }
  client.setTimeout(kRequestSeconds);
  std::optional<std::string> line = client.readLine(protocol::kMaxRequestLine);
  if (!line) return true;
  Request request = protocol::parseRequest(*line);
  switch (request.kind) {
    case Request::Kind::kHello:
      client.send(protocol::line(protocol::kReady));
      return true;
    case Request::Kind::kQuit:
      client.send(protocol::line(protocol::kBye));
      return false;
    case Request::Kind::kSay: {
      std::optional<std::string> text = client.readExactly(request.textLength);
      if (!text) return true;
      bool played = voice.say(request.voice, *text);
      client.send(protocol::line(played ? protocol::kDone : protocol::kFailed));
      return true;
    }
    case Request::Kind::kInvalid:
      break;
  }
  client.send(protocol::line(protocol::kError));
  return true;
}

}  // namespace

bool Voice::say(const VoiceBytes& voice, std::string_view text) {
  bool played = engine_.speak(speechText(text), speechSettings(voice, files_), output_);
  appendToLog(logFile_, voice, text);
  return played;
}

void serve(pc::LocalServer& server, pc::StopSignals& stop, Voice& voice) {
  while (std::optional<pc::LocalConnection> client = server.accept(stop))
    if (!answer(*client, voice)) return;
}

}  // namespace speaker
