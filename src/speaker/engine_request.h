// Taking one request off a client's connection, all of it within one time bound, so a
// client that sends slowly, or stops half way, cannot keep the engine from the others.
#pragma once

#include <optional>
#include <string>

#include "pc/speech/local_socket.h"
#include "speaker/engine_protocol.h"

namespace speaker {

// How long a client may take to send its whole request.
inline constexpr double kRequestSeconds = 5;

struct ReceivedRequest {
  protocol::Request request;  // invalid also for a text with a zero byte
  std::string text;           // a SAY's text
};

// The request line and a SAY's text, within `kRequestSeconds` on `clock`; nothing when
// the client was too slow, stopped short or went away.
std::optional<ReceivedRequest> receiveRequest(pc::LocalConnection& client,
                                              const pc::SteadyClock& clock);

// One more line (a STOP while speaking) within the same bound; nothing when it did not
// come whole in time.
std::optional<std::string> receiveLine(pc::LocalConnection& client, const pc::SteadyClock& clock);

}  // namespace speaker
