#include "speaker/engine_request.h"

namespace speaker {

namespace {

std::optional<ReceivedRequest> receiveWhole(pc::LocalConnection& client) {
  std::optional<std::string> line = client.readLine(protocol::kMaxRequestLine);
  if (!line) return std::nullopt;
  ReceivedRequest received{protocol::parseRequest(*line), {}};
  if (received.request.kind != protocol::Request::Kind::kSay) return received;
  std::optional<std::string> text = client.readExactly(received.request.textLength);
  if (!text) return std::nullopt;
  received.text = std::move(*text);
  if (!protocol::isSpeakableText(received.text)) received.request = {};
  return received;
}

}  // namespace

std::optional<ReceivedRequest> receiveRequest(pc::LocalConnection& client,
                                              const pc::SteadyClock& clock) {
  client.readUntil(clock() + kRequestSeconds, clock);
  std::optional<ReceivedRequest> received = receiveWhole(client);
  client.readWithoutDeadline();
  return received;
}

std::optional<std::string> receiveLine(pc::LocalConnection& client, const pc::SteadyClock& clock) {
  client.readUntil(clock() + kRequestSeconds, clock);
  std::optional<std::string> line = client.readLine(protocol::kMaxRequestLine);
  client.readWithoutDeadline();
  return line;
}

}  // namespace speaker
